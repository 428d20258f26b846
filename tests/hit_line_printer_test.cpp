// The printer of hits' lines, fed as a scanner feeds it: read blocks passed
// one by one, then the hit's block and line.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fixture.h"
#include "line_text.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

constexpr uint32_t kBlockSize = 64 * 1024;

// A file read as the scanners read it, and printed into a temporary file.
class HitLinePrinterTest : public ::testing::Test {
 protected:
  HitLinePrinterTest() : stream_(std::tmpfile()), out_(stream_), writer_(&out_, false) {}
  ~HitLinePrinterTest() override {
    if (file_ != kNoFile)
      CloseFile(file_);
    std::fclose(stream_);
  }

  void Open(const std::string& content) {
    path_ = folder_.WriteFile("f.txt", content);
    file_ = OpenFileExclusive(path_.c_str());
    ASSERT_NE(file_, kNoFile);
  }

  // Reads the next block, passing the one before to the printer with the
  // line that goes on from lineStart.
  ScannedBlock NextBlock(int64_t lineStart) {
    if (block_.size != 0)
      printer_.PassBlock(block_, lineStart);
    uint32_t got = 0;
    EXPECT_EQ(ReadFromFile(file_, bytes_, kBlockSize, &got), 0);
    block_ = ScannedBlock{file_, bytes_, got, block_.offset + block_.size};
    return block_;
  }

  std::string Printed() {
    out_.Flush();
    std::string text(static_cast<size_t>(std::ftell(stream_)), '\0');
    std::rewind(stream_);
    EXPECT_EQ(std::fread(&text[0], 1, text.size(), stream_), text.size());
    return text;
  }

  TempFolder folder_;
  std::string path_;
  FileHandle file_ = kNoFile;
  unsigned char bytes_[kBlockSize];
  ScannedBlock block_{kNoFile, nullptr, 0, 0};
  std::FILE* stream_;
  CheckedOutput out_;
  LineTextWriter writer_;
  HitLinePrinter printer_;
};

// A line of 1.5 MiB: its first MiB is kept as it passes, the rest is read
// again through the file, which is then where the scanner left it.
TEST_F(HitLinePrinterTest, ALineLongerThanWhatIsKeptIsReadAgainAndTheFileLeftInPlace) {
  const std::string line = std::string(3 << 19, 'a') + " hit";
  Open(line + "\nnext\n");
  const int64_t lineFeed = static_cast<int64_t>(line.size());
  while (NextBlock(0).offset + block_.size <= lineFeed) {
  }
  ASSERT_TRUE(printer_.Print(HitLine{0, lineFeed, block_}, &writer_));
  EXPECT_TRUE(Printed() == line) << "the printed line differs";
  uint32_t got = 0;
  unsigned char after[16];
  ASSERT_EQ(ReadFromFile(file_, after, sizeof after, &got), 0);
  EXPECT_EQ(got, 0u) << "the file was not left after the hit's block";
}

TEST_F(HitLinePrinterTest, ALineNotPassedWholeIsNotPrintedAsIfItWere) {
  Open(std::string(100000, 'a') + " hit\n");
  NextBlock(0);
  NextBlock(10);  // the printer saw another line start
  EXPECT_FALSE(printer_.Print(HitLine{0, 100004, block_}, &writer_));
}

#ifndef _WIN32
// POSIX opens share the file: it can change under the scan, and a line read
// again is then not what the scanner saw. Windows opens hold it exclusively.
TEST_F(HitLinePrinterTest, ALineThatChangedSinceItWasScannedIsToldApart) {
  struct Change {
    const char* what;
    int64_t offset;  // where the bytes are overwritten, or the file is cut
    bool truncate;
  };
  const Change changes[] = {{"a byte past the kept MiB", (1 << 20) + 5, false},
                            {"the file cut inside the line", (1 << 20) + 5, true}};
  for (const Change& change : changes) {
    TempFolder folder;
    const std::string line = std::string(3 << 19, 'a') + " hit";
    const std::string path = folder.WriteFile("f.txt", line + "\n");
    const FileHandle file = OpenFileExclusive(path.c_str());
    ASSERT_NE(file, kNoFile);
    HitLinePrinter printer;
    ScannedBlock block{file, bytes_, 0, 0};
    for (;;) {
      uint32_t got = 0;
      ASSERT_EQ(ReadFromFile(file, bytes_, kBlockSize, &got), 0);
      block = ScannedBlock{file, bytes_, got, block.offset + block.size};
      if (block.offset + got > static_cast<int64_t>(line.size()))
        break;
      printer.PassBlock(block, 0);
    }
    std::FILE* system = std::fopen(SystemPathOf(path).c_str(), "r+b");
    ASSERT_NE(system, nullptr);
    if (change.truncate) {
      ASSERT_EQ(ftruncate(fileno(system), change.offset), 0);
    } else {
      std::fseek(system, static_cast<long>(change.offset), SEEK_SET);
      std::fputc('b', system);
    }
    std::fclose(system);
    EXPECT_FALSE(printer.Print(HitLine{0, static_cast<int64_t>(line.size()), block}, &writer_))
        << change.what;
    CloseFile(file);
  }
}
#endif

}  // namespace
