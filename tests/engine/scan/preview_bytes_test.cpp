/*
 * Reads the start of a preview from files in several encodings and compares the bytes with the
 * expected code page 932 text. Each case is written to a temporary file, opened, read from its
 * offset with the encoding given, and closed before the comparison.
 */
#include <gtest/gtest.h>

#include <string>

#include "fixture.h"
#include "scan/preview_bytes.h"

namespace {

constexpr DetectedEncoding kShiftJis{FileEncoding::ShiftJis, 0};
constexpr DetectedEncoding kUtf8{FileEncoding::Utf8, 0};
// The second field is the length of the byte-order mark: 3 bytes in UTF-8, 2 in UTF-16.
constexpr DetectedEncoding kUtf8Marked{FileEncoding::Utf8, 3};
constexpr DetectedEncoding kUtf16Le{FileEncoding::Utf16Le, 2};
constexpr DetectedEncoding kUtf16Be{FileEncoding::Utf16Be, 2};

struct PreviewCase {
  const char* what;
  std::string content;
  int64_t offset;
  DetectedEncoding encoding;  // as the search read the file
  // Limits the bytes read: 5 bytes from offset 7 are yz, a line feed and two thirds of a
  // character, which is dropped.
  uint32_t capacity;
  std::string shown;
};

TEST(ReadPreviewBytes, ShowsUnicodeFilesInCodePage932WithoutTheirMark) {
  const std::string utf8 =
      "\xE3\x81\x82"
      "bc\nxyz\n";  // あbc, xyz
  // The length is explicit because the text holds zero bytes, which would end a plain literal
  // early.
  const std::string utf16 = std::string(
      "\xFF\xFE\x42\x30"
      "b\0c\0\n\0x\0",
      12);                                                                     // あbc, x
  const std::string utf16be = std::string("\xFE\xFF\x30\x42\0\n\x65\xE5", 8);  // あ, 日
  const PreviewCase cases[] = {
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8, 0, kUtf8Marked, 100, "あbc\nxyz\n"},
      {"UTF-8 from line 2", "\xEF\xBB\xBF" + utf8, 9, kUtf8Marked, 100, "xyz\n"},
      {"UTF-8 without a mark", utf8, 0, kUtf8, 100, "あbc\nxyz\n"},
      {"UTF-8 cut inside a character", utf8 + "\xE6\x97\xA5", 7, kUtf8, 5, "yz\n"},
      {"no form", "\xC3\xA9t\xE3\x81\x82", 0, kUtf8, 100, "?tあ"},
      {"UTF-16LE", utf16, 0, kUtf16Le, 100, "あbc\nx"},
      {"UTF-16LE from line 2", utf16, 10, kUtf16Le, 100, "x"},
      {"UTF-16BE", utf16be, 0, kUtf16Be, 100, "あ\n日"},
      {"read as Shift-JIS", "\xEF\xBB\xBF" + utf8, 0, kShiftJis, 100, "\xEF\xBB\xBF" + utf8},
      {"Shift-JIS",
       "\x82\xA0"
       "bc\n",
       0, kShiftJis, 100,
       "\x82\xA0"
       "bc\n"},
  };
  TempFolder folder;
  for (const PreviewCase& c : cases) {
    const std::string path = folder.WriteFile("p.txt", c.content);
    const FileHandle file = OpenFileForReading(path.c_str());
    ASSERT_NE(file, kNoFile);
    char bytes[100];
    uint32_t count = 0;
    ASSERT_EQ(ReadPreviewBytes(file, c.offset, c.encoding, bytes, c.capacity, &count), 0) << c.what;
    CloseFile(file);
    EXPECT_EQ(std::string(bytes, count), c.shown) << c.what;
  }
}

}  // namespace
