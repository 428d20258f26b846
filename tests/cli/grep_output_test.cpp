// What kestrine-grep writes: failed writes, long lines, names that would
// forge output.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "fixture.h"
#include "run_program.h"

namespace {

// The message of a failed write: English under the C locale, Japanese on
// Windows under the code page 932.
std::string WriteFailure() {
  return ProgramsSpeakShiftJis() ? "kestrine-grep: 標準出力に書き込めません"
                                 : "kestrine-grep: cannot write to standard output";
}
const std::vector<std::string> kEnglish = {"LC_ALL=C"};

// Lines of text, and how many there are.
size_t CountLines(const std::string& text) {
  size_t count = 0;
  for (const char c : text)
    count += c == '\n' ? 1 : 0;
  return count;
}

std::string MatchingLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += "hit number " + std::to_string(i) + "\n";
  return text;
}

// A failed write stops the search at once: the folder searched after the
// file whose hits could not be written is not walked, so the file in it
// that cannot be opened is not reported; one message says why, and the
// status is 2. Small output fails only at the final flush.
TEST(GrepOutputFailure, StopsTheSearchWithOneMessageAndExitsTwo) {
  TempFolder folder;
  const std::string many = folder.WriteFile("many.txt", MatchingLines(20000));
  const std::string one = folder.WriteFile("one.txt", "one hit\n");
  const std::string later = folder.MakeFolder("later");
#ifndef _WIN32
  // A name with no Shift-JIS form, which the walk reports as not accessible.
  folder.WriteFile("later/?.txt", "hit\n");
  std::rename((SystemPathOf(later) + "/?.txt").c_str(),
              (SystemPathOf(later) + "/\xED\x95\x9C.txt").c_str());
#endif
  for (const OutputTarget target : {OutputTarget::FullDevice, OutputTarget::ClosedPipe})
    for (const char* format : {"--format=grep", "--format=hits"})
      for (const std::string& place : {many, one}) {
        ProgramRun run;
        run.arguments = {"--encoding=sjis", format, "hit", place, later};
        run.environment = kEnglish;
        run.out = target;
        run.ignoreBrokenPipe = true;
        const ProgramResult result = RunBuiltProgram("kestrine-grep", run);
        const std::string what = std::string(format) + " " + place +
                                 (target == OutputTarget::FullDevice ? " full" : " pipe");
        EXPECT_EQ(result.exitCode, 2) << what;
        if (place == many) {
          EXPECT_EQ(result.err.compare(0, WriteFailure().size(), WriteFailure()), 0)
              << what << ": " << result.err;
          EXPECT_EQ(CountLines(result.err), 1u) << what << ": " << result.err;
        } else {
          EXPECT_NE(result.err.find(WriteFailure()), std::string::npos)
              << what << ": " << result.err;
        }
      }
}

TEST(GrepOutputFailure, HelpThatCannotBeWrittenExitsTwo) {
  ProgramRun run;
  run.arguments = {"--help"};
  run.environment = kEnglish;
  run.out = OutputTarget::FullDevice;
  const ProgramResult result = RunBuiltProgram("kestrine-grep", run);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err.compare(0, WriteFailure().size(), WriteFailure()), 0) << result.err;
}

// Lines that the scanner's read blocks (64 KiB) cut, longer than what the
// printer keeps of a line (1 MiB), with CR LF ends, double-byte characters
// at every seam and a last line without a line feed: each prints whole,
// as the file holds it, in Shift-JIS and converted to UTF-8.
TEST(GrepLongLines, PrintWholeWhateverTheBlocksAndLengths) {
  TempFolder folder;
  std::string sjis, utf8;
  const std::string kanji = "\x8A\xBF";  // 漢 in Shift-JIS
  const std::string kanjiUtf8 = "\xE6\xBC\xA2";
  const auto line = [&](size_t kanjiCount, const std::string& tail) {
    std::string s(1, 'x'), u(1, 'x');  // odd: some kanji straddle the block seams
    for (size_t i = 0; i < kanjiCount; ++i) {
      s += kanji;
      u += kanjiUtf8;
    }
    sjis += s + " hit" + tail;
    utf8 += u + " hit";
  };
  const size_t kanjiCounts[] = {32760, 10, 700000, 40000, 1};
  const std::string path = folder.Child("long.txt");
  std::string expectedShiftJis, expectedUtf8;
  for (size_t i = 0; i < sizeof kanjiCounts / sizeof kanjiCounts[0]; ++i) {
    const bool last = i + 1 == sizeof kanjiCounts / sizeof kanjiCounts[0];
    const size_t shiftJisStart = sjis.size(), utf8Start = utf8.size();
    line(kanjiCounts[i], last ? "" : i % 2 == 0 ? "\r\n" : "\n");
    const std::string number = std::to_string(i + 1);
    const std::string text = sjis.substr(shiftJisStart);
    expectedShiftJis +=
        path + ":" + number + ":" + text.substr(0, text.find_last_not_of("\r\n") + 1) + "\n";
    expectedUtf8 += SystemPathOf(path) + ":" + number + ":" + utf8.substr(utf8Start) + "\n";
  }
  folder.WriteFile("long.txt", sjis);

  const ProgramResult shiftJis = RunBuiltProgram("kestrine-grep", {"--encoding=sjis", "hit", path});
  EXPECT_EQ(shiftJis.exitCode, 0) << shiftJis.err;
  EXPECT_TRUE(shiftJis.out == expectedShiftJis) << "Shift-JIS output differs";
  for (const char* format : {"--binary", "--or"}) {
    const ProgramResult other =
        RunBuiltProgram("kestrine-grep", {"--encoding=sjis", format, "hit", path});
    EXPECT_TRUE(other.out == expectedShiftJis) << format;
  }
  if (ProgramsSpeakShiftJis())
    return;
  const ProgramResult converted =
      RunBuiltProgram("kestrine-grep", {"hit", SystemPathOf(path)}, {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(converted.exitCode, 0) << converted.err;
  EXPECT_TRUE(converted.out == expectedUtf8) << "UTF-8 output differs";
}

// Line text stays as the file holds it, control bytes and all, as grep
// prints it.
TEST(GrepNames, LineTextKeepsItsControlBytes) {
  TempFolder folder;
  const std::string path = folder.WriteFile("t.txt", "hit\x1B[2J\tthere\x7F\n");
  const ProgramResult result = RunBuiltProgram("kestrine-grep", {"--encoding=sjis", "hit", path});
  EXPECT_EQ(result.out, path + ":1:hit\x1B[2J\tthere\x7F\n");
}

#ifndef _WIN32
// Windows names hold no control characters; POSIX names may hold any byte
// but '/' and NUL.
struct ForgingName {
  std::string name;     // as the file system has it
  std::string printed;  // as kestrine-grep prints it
};

const ForgingName kForgingNames[] = {
    {"evil\tname\nforged.txt\t99\tFORGED-PATH\t0\nx",
     "evil\\x09name\\x0Aforged.txt\\x0999\\x09FORGED-PATH\\x090\\x0Ax"},
    {"a\nFORGED:7:injected line\n", "a\\x0AFORGED:7:injected line\\x0A"},
    {"\x1B]0;title\x07\x1B[2J.txt", "\\x1B]0;title\\x07\\x1B[2J.txt"},
    {"back\\x41slash\\tab\\\x01.txt", "back\\x5Cx41slash\\tab\\\\x01.txt"},
};

// In both formats a name or path that holds control bytes is printed with
// them escaped, so each hit stays one line with its fields.
TEST(GrepNames, ControlBytesOfNamesAreEscapedInBothFormats) {
  for (const ForgingName& forging : kForgingNames) {
    TempFolder folder;
    folder.WriteFile(forging.name, "hit\n");
    const std::string printedPath = folder.path() + "/" + forging.printed;
    const ProgramResult hits = RunBuiltProgram(
        "kestrine-grep", {"--encoding=sjis", "--format=hits", "hit", folder.path()});
    EXPECT_EQ(hits.exitCode, 0) << hits.err;
    EXPECT_EQ(hits.out, forging.printed + "\t1\t" + printedPath + "\t0\n");
    const ProgramResult grep =
        RunBuiltProgram("kestrine-grep", {"hit", folder.path()}, {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(grep.out, printedPath + ":1:hit\n");
  }
}
#endif

}  // namespace
