// The lines that a search gives beyond the matching ones, against the
// plain selection on a file made from the input: with the others passed
// every line comes once and in order, the inverted selection swaps the
// selected and the passed lines, and in the text and the binary scans, with
// whole words or not, a line is selected for any of the strings exactly
// when the line matcher finds a span in its bytes.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "scan/hit_sink.h"
#include "scan/scanner.h"
#include "scan/search_run.h"
#include "text/shift_jis.h"

namespace {

struct SeenLine {
  int64_t number;
  int64_t start, end;
  FileEncoding encoding;
  bool selected;
};

class LineSink : public HitSink {
 public:
  void AddHit(const Hit&) override { FUZZ_CHECK(false); }
  void AddHitWithLine(const Hit& hit, const HitLine& line) override { Keep(hit, line, true); }
  void PassLine(const Hit& hit, const HitLine& line) override { Keep(hit, line, false); }
  void ShowSearchStatus(const char*) override {}
  void EndFile(const ScannedFile& file) override { ends.push_back(file.complete); }

  std::vector<SeenLine> lines;
  std::vector<bool> ends;

 private:
  void Keep(const Hit& hit, const HitLine& line, bool selected) {
    FUZZ_CHECK(line.start <= line.end);
    FUZZ_CHECK(lines.empty() || hit.lineNumber > lines.back().number);
    lines.push_back({hit.lineNumber, line.start, line.end, line.encoding, selected});
  }
};

std::vector<SeenLine> Scan(PreparedSearch* search, const LineSelection& selection,
                           const std::string& path) {
  SelectLines(search, selection);
  LineSink sink;
  SearchRun run(&sink);
  ScanFile(*search, path.c_str(), run);
  FUZZ_CHECK(sink.ends.size() == 1 && sink.ends[0]);
  return sink.lines;
}

std::vector<int64_t> Numbers(const std::vector<SeenLine>& lines, bool selected) {
  std::vector<int64_t> numbers;
  for (const SeenLine& line : lines)
    if (line.selected == selected)
      numbers.push_back(line.number);
  return numbers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ScratchFile file;
  FuzzInput input(data, size);
  const uint8_t flags = input.Byte();
  const bool binary = (flags & 0x80) != 0;
  const SearchOptions options =
      MODE_ANY | (flags & (MODE_MATCH_CASE | MODE_MATCH_WIDTH)) | (binary ? MODE_BINARY : 0);
  const int count = input.Byte() % 4 + 1;
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    std::string text = UpToNul(input.Piece(12));
    // A string across lines would count on the line where it ends.
    text = text.substr(0, text.find('\n'));
    texts.push_back(text.empty() ? "a" : text);
  }
  const std::string bytes = input.Rest();
  file.Write(bytes);

  std::vector<const char*> strings;
  std::vector<char*> kindMaps;
  for (const std::string& text : texts) {
    strings.push_back(text.c_str());
    kindMaps.push_back(NewKindMap(text.c_str()));
  }
  PreparedSearch search;
  FUZZ_CHECK(PrepareSearch(&search, options, count, strings.data(),
                           const_cast<const char* const*>(kindMaps.data()), true));

  LineSelection others;
  others.passesOthers = true;
  const std::vector<SeenLine> all = Scan(&search, others, file.path());
  for (size_t i = 0; i < all.size(); ++i)
    FUZZ_CHECK(all[i].number == static_cast<int64_t>(i + 1));
  LineSelection inverted = others;
  inverted.invert = true;
  const std::vector<SeenLine> swapped = Scan(&search, inverted, file.path());
  FUZZ_CHECK(Numbers(swapped, true) == Numbers(all, false));
  FUZZ_CHECK(Numbers(swapped, false) == Numbers(all, true));

  for (const bool wholeWords : {false, true}) {
    LineSelection words = others;
    words.wholeWords = wholeWords;
    const std::vector<SeenLine> lines = Scan(&search, words, file.path());
    const std::unique_ptr<LineMatcher> matcher(NewLineMatcher(search));
    for (const SeenLine& line : lines) {
      std::vector<MatchSpan> found;
      matcher->Begin(line.encoding, line.start);
      matcher->Feed(reinterpret_cast<const unsigned char*>(bytes.data()) + line.start,
                    static_cast<size_t>(line.end - line.start), &found);
      matcher->End(&found);
      FUZZ_CHECK(found.empty() != line.selected);
      for (size_t k = 0; k < found.size(); ++k) {
        FUZZ_CHECK(found[k].start >= line.start && found[k].start < found[k].end);
        FUZZ_CHECK(found[k].end <= line.end);
        FUZZ_CHECK(k == 0 || found[k].start >= found[k - 1].end);
      }
    }
  }
  ReleasePreparedSearch(&search);
  for (char* map : kindMaps)
    std::free(map);
  return 0;
}
