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
  HitLinePrinterTest() : stream_(std::tmpfile()), out_(stream_), writer_(&out_, false, false) {}
  ~HitLinePrinterTest() override {
    if (file_ != kNoFile)
      CloseFile(file_);
    std::fclose(stream_);
  }

  void Open(const std::string& content) {
    path_ = folder_.WriteFile("f.txt", content);
    file_ = OpenFileForReading(path_.c_str());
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
  ASSERT_TRUE(printer_.Print(HitLine{0, lineFeed, block_, FileEncoding::ShiftJis}, &writer_));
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
  EXPECT_FALSE(printer_.Print(HitLine{0, 100004, block_, FileEncoding::ShiftJis}, &writer_));
}

#ifndef _WIN32
// Opens share the file: it can change under the scan, and a line read again
// is then not what the scanner saw. The change is made here by POSIX calls.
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
    const FileHandle file = OpenFileForReading(path.c_str());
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
    const HitLine hitLine{0, static_cast<int64_t>(line.size()), block, FileEncoding::ShiftJis};
    EXPECT_FALSE(printer.Print(hitLine, &writer_)) << change.what;
    CloseFile(file);
  }
}

// A piece read again is compared before a byte of it is written: bytes
// forged into a long line past the kept MiB never reach the output, and
// what is written is the line as it was scanned, up to the piece that
// changed.
TEST_F(HitLinePrinterTest, NoByteOfAChangedPieceIsWritten) {
  const std::string line = std::string(3 << 19, 'a') + " hit";
  Open(line + "\n");
  const int64_t lineFeed = static_cast<int64_t>(line.size());
  while (NextBlock(0).offset + block_.size <= lineFeed) {
  }
  std::FILE* system = std::fopen(SystemPathOf(path_).c_str(), "r+b");
  ASSERT_NE(system, nullptr);
  std::fseek(system, (1 << 20) + 100000, SEEK_SET);
  std::fputs("\n/etc/shadow:1:FORGED\n", system);
  std::fclose(system);
  EXPECT_FALSE(printer_.Print(HitLine{0, lineFeed, block_, FileEncoding::ShiftJis}, &writer_));
  const std::string printed = Printed();
  EXPECT_EQ(printed.find("FORGED"), std::string::npos);
  EXPECT_EQ(printed.find('\n'), std::string::npos);
  EXPECT_GE(printed.size(), size_t{1} << 20) << "the kept MiB and the pieces before the change";
  EXPECT_TRUE(line.compare(0, printed.size(), printed) == 0) << "not the line as scanned";
}
#endif

// A line kept for later, whatever its length, gives its bytes while the
// file is scanned, and leaves the file where the scanner reads on.
TEST_F(HitLinePrinterTest, AHeldLineGivesItsBytesLater) {
  const std::string line = std::string((1 << 20) + 70000, 'k') + " end";
  Open(line + "\nhit\n");
  const int64_t lineFeed = static_cast<int64_t>(line.size());
  while (NextBlock(0).offset + block_.size <= lineFeed) {
  }
  HeldLine held;
  printer_.Hold(HitLine{0, lineFeed, block_, FileEncoding::ShiftJis}, &held);
  std::string given;
  const int64_t resumeAt = block_.offset + block_.size;
  EXPECT_TRUE(printer_.ForEachHeldPiece(held, file_, resumeAt,
                                        [&given](const unsigned char* bytes, size_t size) {
                                          given.append(reinterpret_cast<const char*>(bytes), size);
                                          return true;
                                        }));
  EXPECT_TRUE(given == line) << "the held line differs";
  uint32_t got = 0;
  unsigned char after[16];
  ASSERT_EQ(ReadFromFile(file_, after, sizeof after, &got), 0);
  EXPECT_EQ(got, 0u) << "the file was not left after the block";
}

struct WrittenLine {
  const char* what;
  FileEncoding encoding;
  bool convert;
  bool utf8Terminal;
  std::vector<std::string> pieces;
  std::string written;
};

// A UTF-8 or UTF-16 line goes out as Shift-JIS, however its characters are
// cut between pieces, but a UTF-8 line on a UTF-8 terminal goes out as it is.
TEST(LineTextWriter, WritesUnicodeLinesAsShiftJisOrAsTheyAre) {
  const std::string a = "\xE3\x81\x82";  // あ in UTF-8
  const WrittenLine lines[] = {
      {"UTF-8 as Shift-JIS", FileEncoding::Utf8, false, false, {a + "bc\r"}, "あbc"},
      {"UTF-8 cut inside あ", FileEncoding::Utf8, false, false, {"x\xE3", "\x81\x82y"}, "xあy"},
      {"UTF-8 with no form", FileEncoding::Utf8, false, false, {"\xC3\xA9t\xE3"}, "?t?"},
      {"UTF-8 on a UTF-8 terminal", FileEncoding::Utf8, true, true, {a, "b\r"}, a + "b"},
      {"UTF-16LE cut inside a unit",
       FileEncoding::Utf16Le,
       false,
       false,
       {std::string("\x42\x30", 2) + "\x61", std::string("\0\r\0", 3)},
       "あa"},
      {"UTF-16BE on a UTF-8 terminal, no conversion asked",
       FileEncoding::Utf16Be,
       false,
       true,
       {std::string("\x30\x42\x00\xE9", 4)},
       "あ?"},
      {"Shift-JIS as it is", FileEncoding::ShiftJis, false, true, {"あ\r"}, "あ"},
      {"a trail byte 0x0A and its lead escaped",
       FileEncoding::ShiftJis,
       false,
       false,
       {"x\x82\n/etc/passwd:1:root"},
       "x\\x82\\x0A/etc/passwd:1:root"},
      {"the lead in the piece before",
       FileEncoding::ShiftJis,
       false,
       false,
       {"x\x82", "\ny"},
       "x\\x82\\x0Ay"},
      {"a lead byte with its trail byte kept",
       FileEncoding::ShiftJis,
       false,
       false,
       {"\x82", "\xA0\x82"},
       "\x82\xA0\x82"},
      {"escaped before its conversion",
       FileEncoding::ShiftJis,
       true,
       true,
       {"x\x82\ny"},
       "x\\x82\\x0Ay"},
  };
  for (const WrittenLine& line : lines) {
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    {
      CheckedOutput out(stream);
      LineTextWriter writer(&out, line.convert, line.utf8Terminal);
      writer.Begin(line.encoding);
      for (const std::string& piece : line.pieces)
        writer.Put(reinterpret_cast<const unsigned char*>(piece.data()), piece.size());
      writer.End();
      out.Flush();
    }
    std::string text(static_cast<size_t>(std::ftell(stream)), '\0');
    std::rewind(stream);
    EXPECT_EQ(std::fread(&text[0], 1, text.size(), stream), text.size());
    std::fclose(stream);
    EXPECT_EQ(text, line.written) << line.what;
  }
}

// Markup goes between the characters, after a CR that is not the line's
// end; a CR at the end of a match printed alone is kept.
TEST(LineTextWriter, WritesMarkupBetweenTheCharacters) {
  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  {
    CheckedOutput out(stream);
    LineTextWriter writer(&out, false, false);
    const std::string first = "a\r", second = "b\r";
    writer.Begin(FileEncoding::ShiftJis);
    writer.Put(reinterpret_cast<const unsigned char*>(first.data()), first.size());
    writer.Mark("<");
    writer.Put(reinterpret_cast<const unsigned char*>(second.data()), second.size());
    writer.End();
    writer.Begin(FileEncoding::ShiftJis);
    writer.Put(reinterpret_cast<const unsigned char*>(second.data()), second.size());
    writer.End(true);
    out.Flush();
  }
  std::string text(static_cast<size_t>(std::ftell(stream)), '\0');
  std::rewind(stream);
  EXPECT_EQ(std::fread(&text[0], 1, text.size(), stream), text.size());
  std::fclose(stream);
  EXPECT_EQ(text, "a\r<bb\r");
}

}  // namespace
