// Throughput of the regular expressions' automaton over texts in memory:
// (a*)*b over 100 MB of a, beside the plain scan of the same bytes for b
// from a file in the page cache, and the patterns of the speed targets
// over the Shift-JIS corpus and its UTF-8 form, the automaton reading
// every byte (no literal filter before it).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "corpus.h"
#include "regex/regex.h"
#include "scan/hit_sink.h"
#include "scan/search_run.h"
#include "scan/scanner.h"
#include "text/shift_jis.h"
#include "text/shift_jis_unicode.h"

namespace {

// 104,857,600 bytes. PlainScanOverA reports this figure as its throughput base, so the file it
// scans must hold exactly RunOfA().
constexpr size_t kRunBytes = 100u << 20;
constexpr size_t kCorpusBytes = 64u << 20;

// Built at the first call and kept for the process. The benchmarks below pass it as an argument,
// so the building falls before the timed loop.
const std::string& RunOfA() {
  static const std::string text(kRunBytes, 'a');
  return text;
}

const std::string& ShiftJisCorpus() {
  static const std::string corpus = MakeShiftJisCorpus(kCorpusBytes, 1);
  return corpus;
}

// Takes one 16-bit unit and writes one to three bytes; there is no four-byte form, so unit must
// stay below 0x10000. For example 設, 0x8A2D, becomes E8 A8 AD: 0xE0 | 8, 0x80 | 0x28, 0x80 | 0x2D.
void AppendUtf8(uint32_t unit, std::string* out) {
  if (unit < 0x80) {
    out->push_back(static_cast<char>(unit));
  } else if (unit < 0x800) {
    out->push_back(static_cast<char>(0xC0 | unit >> 6));
    out->push_back(static_cast<char>(0x80 | (unit & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | unit >> 12));
    out->push_back(static_cast<char>(0x80 | (unit >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (unit & 0x3F)));
  }
}

// Converted from ShiftJisCorpus(), so both forms hold the same lines and their benchmarks differ
// only in encoding and length.
const std::string& Utf8Corpus() {
  static const std::string corpus = [] {
    const ShiftJisTables& tables = TheShiftJisTables();
    const std::string& shiftJis = ShiftJisCorpus();
    std::string utf8;
    for (size_t i = 0; i < shiftJis.size(); ++i) {
      int32_t code = static_cast<unsigned char>(shiftJis[i]);
      // A lead byte and the byte after it form one table index: 0x90 0xDD gives 0x90DD. The inner
      // ++i steps over the trail byte, and a lead byte that ends the text is looked up alone.
      if (IsLeadByte(static_cast<unsigned char>(code)) && i + 1 < shiftJis.size())
        code = code * 256 + static_cast<unsigned char>(shiftJis[++i]);
      AppendUtf8(tables.toUnicode[code], &utf8);
    }
    return utf8;
  }();
  return corpus;
}

// context is RunRegex's counter, which runs on through all iterations.
bool CountLine(void* context, const RegexLine&) {
  ++*static_cast<long*>(context);
  return true;
}

// The expression is compiled and its cache made once, outside the timing, and the same cache
// serves each iteration, so later passes start with what earlier ones left in it.
void RunRegex(benchmark::State& state, const char* pattern, const std::string& text,
              FileEncoding encoding) {
  RegexError error;
  Regex* regex = CompileRegex(pattern, 0, &error);
  RegexCache* cache = NewRegexCache(*regex);
  long lines = 0;
  for (auto _ : state)
    FindRegexLines(cache, encoding, reinterpret_cast<const unsigned char*>(text.data()),
                   text.size(), CountLine, &lines);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
  // lines is a sum over all iterations, so the division gives the lines of one pass; clears below
  // stays a total for the cache's whole life.
  state.counters["lines"] = static_cast<double>(lines) / static_cast<double>(state.iterations());
  state.counters["clears"] = static_cast<double>(RegexCacheClears(*cache));
  // The cache was made from the expression, so it goes first.
  FreeRegexCache(cache);
  FreeRegex(regex);
}

// The text has no b, so no line can match: the case where nested stars make a backtracking matcher
// take exponential time.
void NestedStarsOverA(benchmark::State& state) {
  RunRegex(state, "(a*)*b", RunOfA(), FileEncoding::ShiftJis);
}

struct CountingSink : HitSink {
  void AddHit(const Hit&) override { ++hits; }
  void ShowSearchStatus(const char*) override {}
  long hits = 0;
};

// The text scanner's search for b in the same bytes, from a file.
void PlainScanOverA(benchmark::State& state) {
  // The static keeps the file from being written again when the library calls this function anew
  // with another iteration count.
  static const std::string path = [] {
    const char* base = std::getenv("TMPDIR");
    std::string file = std::string(base != nullptr ? base : "/tmp") + "/kestrine-regex-bench.txt";
    std::FILE* out = std::fopen(file.c_str(), "wb");
    std::fwrite(RunOfA().data(), 1, RunOfA().size(), out);
    // fflush hands the stdio buffer to the kernel and fsync then waits for the disk, in that
    // order, so the write-back doesn't run into the timed scans.
    std::fflush(out);
    fsync(fileno(out));
    std::fclose(out);
    return file;
  }();
  const char* strings[] = {"b"};
  char* maps[] = {NewKindMap("b")};
  CountingSink sink;
  SearchRun run(&sink);
  for (auto _ : state)
    ScanTextFile(0, path.c_str(), 1, strings, maps, run);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(kRunBytes));
  std::free(maps[0]);
}

void SettingsShiftJis(benchmark::State& state) {
  RunRegex(state, "設定\\s*=\\s*\\d+", ShiftJisCorpus(), FileEncoding::ShiftJis);
}
// Bytes per second count UTF-8 bytes here. A kanji takes three instead of two, so equal figures
// for the two encodings don't mean equal lines per second.
void SettingsUtf8(benchmark::State& state) {
  RunRegex(state, "設定\\s*=\\s*\\d+", Utf8Corpus(), FileEncoding::Utf8);
}
void ConfigShiftJis(benchmark::State& state) {
  RunRegex(state, "[A-Z][a-z]+Config", ShiftJisCorpus(), FileEncoding::ShiftJis);
}
void ConfigUtf8(benchmark::State& state) {
  RunRegex(state, "[A-Z][a-z]+Config", Utf8Corpus(), FileEncoding::Utf8);
}
void DateShiftJis(benchmark::State& state) {
  RunRegex(state, "\\d{4}-\\d{2}-\\d{2}", ShiftJisCorpus(), FileEncoding::ShiftJis);
}
void DateUtf8(benchmark::State& state) {
  RunRegex(state, "\\d{4}-\\d{2}-\\d{2}", Utf8Corpus(), FileEncoding::Utf8);
}

BENCHMARK(NestedStarsOverA)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainScanOverA)->Unit(benchmark::kMillisecond);
BENCHMARK(SettingsShiftJis)->Unit(benchmark::kMillisecond);
BENCHMARK(SettingsUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(ConfigShiftJis)->Unit(benchmark::kMillisecond);
BENCHMARK(ConfigUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(DateShiftJis)->Unit(benchmark::kMillisecond);
BENCHMARK(DateUtf8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
