// The scanners' view of a hit's line: its end lies in the hit's block, and
// the bytes before that block were passed in the blocks before, so a sink
// can take the whole line as the scanner saw it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixture.h"
#include "scan_helpers.h"
#include "scan/search_run.h"

namespace {

// Rebuilds each hit's line from the passed blocks and the hit's block.
class LineTakingSink : public RecordingSink {
 public:
  void AddHitWithLine(const Hit& hit, const HitLine& line) override {
    AddHit(hit);
    std::string text;
    if (line.start < line.block.offset) {
      // The passed bytes of this line, which began in an earlier block.
      if (passedStart_ != line.start || passedEnd_ != line.block.offset)
        text = "<not passed>";
      else
        text = passed_;
    }
    const int64_t from = std::max(line.start, line.block.offset);
    if (line.end < from || line.end > line.block.offset + line.block.size)
      text += "<end outside the block>";
    else if (line.end > from)
      text.append(reinterpret_cast<const char*>(line.block.bytes) + (from - line.block.offset),
                  static_cast<size_t>(line.end - from));
    lines.push_back(text);
  }

  void PassBlock(const ScannedBlock& block, int64_t lineStart) override {
    if (block.offset == 0 || lineStart != passedStart_ || passedEnd_ != block.offset) {
      passedStart_ = lineStart;
      passedEnd_ = lineStart;
      passed_.clear();
    }
    const int64_t from = std::max(passedEnd_, block.offset);
    passed_.append(reinterpret_cast<const char*>(block.bytes) + (from - block.offset),
                   static_cast<size_t>(block.offset + block.size - from));
    passedEnd_ = block.offset + block.size;
  }

  std::vector<std::string> lines;

 private:
  int64_t passedStart_ = -1, passedEnd_ = -1;
  std::string passed_;
};

TEST(HitLine, EveryHitsLineCanBeTakenWholeFromTheBlocks) {
  // Lines that end at, before and after the seams of the 64 KiB read
  // blocks, one longer than three blocks, and a last line without a line
  // feed; the hits are those holding "hit".
  const std::vector<std::string> lines = {std::string(65530, 'a') + " hit",
                                          std::string(1, 'b'),
                                          "hit" + std::string(65530, 'c'),
                                          std::string(200000, 'd') + "hit",
                                          "short hit",
                                          std::string(65536 - 9, 'e'),
                                          "hit at the end"};
  std::string content;
  std::vector<std::string> hitLines;
  for (size_t i = 0; i < lines.size(); ++i) {
    content += lines[i] + (i + 1 < lines.size() ? "\n" : "");
    if (lines[i].find("hit") != std::string::npos)
      hitLines.push_back(lines[i]);
  }
  TempFolder folder;
  const std::string path = folder.WriteFile("lines.txt", content);
  for (const ScanFunction scan : {ScanTextFile, ScanBinaryFile}) {
    LineTakingSink sink;
    SearchRun run(&sink);
    SearchStrings search({"hit"});
    scan(0, path.c_str(), search.count(), search.strings(), search.kindMaps(), run);
    EXPECT_EQ(sink.lines.size(), hitLines.size());
    for (size_t i = 0; i < sink.lines.size() && i < hitLines.size(); ++i)
      EXPECT_TRUE(sink.lines[i] == hitLines[i]) << "hit " << i << " of " << sink.lines[i].size()
                                                << " bytes: " << sink.lines[i].substr(0, 40);
  }
}

}  // namespace
