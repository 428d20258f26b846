// Throughput of the scanners on a Shift-JIS corpus held in the page cache.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "corpus.h"
#include "scan/hit_sink.h"
#include "scan/scanner.h"
#include "scan/search_run.h"
#include "text/shift_jis.h"

namespace {

constexpr size_t kCorpusBytes = 64u << 20;

struct CountingSink : HitSink {
  void AddHit(const Hit&) override { ++hits; }
  void ShowSearchStatus(const char*) override {}
  long hits = 0;
};

const std::string& CorpusPath() {
  static const std::string path = [] {
    const char* base = std::getenv("TMPDIR");
    std::string file = std::string(base != nullptr ? base : "/tmp") + "/kestrine-bench.txt";
    const std::string corpus = MakeShiftJisCorpus(kCorpusBytes, 1);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    std::fwrite(corpus.data(), 1, corpus.size(), out);
    // Written back before the first run, which would share the time with it.
    std::fflush(out);
    fsync(fileno(out));
    std::fclose(out);
    return file;
  }();
  return path;
}

// The first count of a fixed list of strings: ASCII, kanji and katakana.
std::vector<std::string> SearchStrings(int count) {
  static const char* const kStrings[] = {"needle", "検索処理", "ﾃﾞｰﾀ", "config"};
  std::vector<std::string> strings;
  for (int i = 0; i < count; ++i)
    strings.push_back(i < 4 ? kStrings[i] : "word" + std::to_string(i));
  return strings;
}

// A string and then strings that the corpus never holds, ASCII, kanji and
// katakana: more strings at the same hits, which shows what each string
// costs, with the first string rare ("needle", on one line in 1000) or
// common ("config", on one line in 14).
std::vector<std::string> WithUnusedStrings(const char* first, int count) {
  static const char* const kStems[] = {"word", "未使用", "ﾜｰﾄﾞ"};
  std::vector<std::string> strings{first};
  for (int i = 1; i < count; ++i)
    strings.push_back(kStems[i % 3] + std::to_string(i));
  return strings;
}
std::vector<std::string> RareStrings(int count) { return WithUnusedStrings("needle", count); }
std::vector<std::string> CommonStrings(int count) { return WithUnusedStrings("config", count); }

using ScanFunction = void (*)(SearchOptions, const char*, int, const char* const*,
                              const char* const*, const ScanReports&);

void RunScan(benchmark::State& state, ScanFunction scan, SearchOptions options,
             std::vector<std::string> (*makeStrings)(int) = SearchStrings) {
  const std::string& path = CorpusPath();
  const std::vector<std::string> strings = makeStrings(static_cast<int>(state.range(0)));
  std::vector<const char*> texts, maps;
  for (const std::string& s : strings) {
    texts.push_back(s.c_str());
    maps.push_back(NewKindMap(s.c_str()));
  }
  CountingSink sink;
  SearchRun run(&sink);
  // With OR every string counts, so each string's hits are reported.
  for (auto _ : state)
    scan(options | MODE_ANY, path.c_str(), static_cast<int>(texts.size()), texts.data(),
         maps.data(), run);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kCorpusBytes);
  state.counters["hits"] = static_cast<double>(sink.hits) / state.iterations();
  for (const char* map : maps)
    std::free(const_cast<char*>(map));
}

void TextFolded(benchmark::State& state) { RunScan(state, ScanTextFile, 0); }
void TextExact(benchmark::State& state) {
  RunScan(state, ScanTextFile, MODE_MATCH_CASE | MODE_MATCH_WIDTH);
}
void Binary(benchmark::State& state) { RunScan(state, ScanBinaryFile, 0); }
void TextFoldedRare(benchmark::State& state) { RunScan(state, ScanTextFile, 0, RareStrings); }
void BinaryRare(benchmark::State& state) { RunScan(state, ScanBinaryFile, 0, RareStrings); }
void TextFoldedCommon(benchmark::State& state) { RunScan(state, ScanTextFile, 0, CommonStrings); }
void BinaryCommon(benchmark::State& state) { RunScan(state, ScanBinaryFile, 0, CommonStrings); }

BENCHMARK(TextFolded)->Arg(1)->Arg(4)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(TextExact)->Arg(1)->Arg(4)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(Binary)->Arg(1)->Arg(4)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(TextFoldedRare)->Arg(1)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BinaryRare)->Arg(1)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(TextFoldedCommon)->Arg(1)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BinaryCommon)->Arg(1)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
