/*
 * Checks that CheckedOutput passes on its bytes whole, in order and at the right moment, to a C
 * stream or to a PrintedText. The stream tests write to a temporary file and read it back with
 * StreamText, which shows what has left the buffer so far. The text test collects the appended
 * parts instead.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "checked_output.h"

namespace {

// What a stream holds so far.
std::string StreamText(std::FILE* stream) {
  // The position equals the size only while it stands at the end of what was written. The last
  // fseek puts it back there, so that later writes append and a second call reads everything
  // again.
  std::fflush(stream);
  const long size = std::ftell(stream);
  std::string text(static_cast<size_t>(size), '\0');
  std::rewind(stream);
  EXPECT_EQ(std::fread(&text[0], 1, text.size(), stream), text.size());
  std::fseek(stream, 0, SEEK_END);
  return text;
}

// Pieces of distinct bytes, so that a piece lost, doubled or out of order
// shows.
std::vector<std::string> Pieces(const std::vector<size_t>& sizes) {
  std::vector<std::string> pieces;
  // The letter follows the number of pieces so far: a to z, then a again for the 27th, so
  // neighbours always differ.
  for (size_t size : sizes)
    pieces.emplace_back(size, static_cast<char>('a' + pieces.size() % 26));
  return pieces;
}

struct WriteCase {
  const char* what;
  std::vector<size_t> sizes;
};

const WriteCase kWriteCases[] = {
    {"small pieces", {1, 5, 20, 1}},
    {"pieces that fill the buffer over and over", std::vector<size_t>(300, 1000)},
    {"a piece larger than the buffer between small ones", {10, 200000, 10}},
    {"a piece that just does not fit", {65535, 2, 65536, 1}},
};

TEST(CheckedOutput, WritesReachTheStreamWholeAndInOrderAtFlush) {
  for (const WriteCase& test : kWriteCases) {
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    std::string expected;
    {
      CheckedOutput out(stream);
      for (const std::string& piece : Pieces(test.sizes)) {
        EXPECT_TRUE(out.Write(piece)) << test.what;
        expected += piece;
      }
      EXPECT_TRUE(out.Put('\n')) << test.what;
      expected += '\n';
      EXPECT_TRUE(out.Flush()) << test.what;
    }
    EXPECT_EQ(StreamText(stream), expected) << test.what;
    std::fclose(stream);
  }
}

TEST(CheckedOutput, ALineOnItsOwnWaitsInTheBufferUnlessLinesGoOutOneByOne) {
  for (const bool lineByLine : {false, true}) {
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    CheckedOutput out(stream, lineByLine);
    out.Write("a line\n", 7);
    out.EndLine();
    EXPECT_EQ(StreamText(stream), lineByLine ? "a line\n" : "") << lineByLine;
    // Line by line, nothing is left to send here, and the line must not come twice.
    out.Flush();
    EXPECT_EQ(StreamText(stream), "a line\n") << lineByLine;
    std::fclose(stream);
  }
}

// Keeps one part for each Append, so that the cuts between the calls show, not just the joined
// text.
struct CollectedText : PrintedText {
  void Append(const char* bytes, size_t size) override { parts.emplace_back(bytes, size); }
  std::vector<std::string> parts;
};

TEST(CheckedOutput, IntoATextEachLineGoesOnAtItsEnd) {
  CollectedText text;
  CheckedOutput out(&text);
  out.Write("first", 5);
  out.Put('\n');
  // The line feed by itself hands nothing on; EndLine does, with the Write and the Put joined in
  // one part.
  EXPECT_TRUE(text.parts.empty());
  out.EndLine();
  out.Write(std::string("second\n"));
  out.EndLine();
  EXPECT_EQ(text.parts, (std::vector<std::string>{"first\n", "second\n"}));
}

}  // namespace
