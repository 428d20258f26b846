#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "text/file_encoding.h"
#include "text/search_options.h"

// Where the strings of a search stand in the text of a line, so that the
// results list and the preview can mark them: compared as the scanners
// compare, by Shift-JIS characters folded under the search's options, or
// byte for byte in binary mode.

// Bytes [start, end) of a text.
struct TextSpan {
  size_t start;
  size_t end;
};

inline bool operator==(const TextSpan& a, const TextSpan& b) {
  return a.start == b.start && a.end == b.end;
}

class MatchFinder {
 public:
  // The strings as the tokenizer gives them, escapes applied; a string that
  // holds no whole character (a lone lead byte) is never found.
  void Prepare(SearchOptions options, const std::vector<std::string>& strings);
  void Clear() { strings_.clear(); }
  bool HasStrings() const { return !strings_.empty(); }
  SearchOptions options() const { return options_; }

  // Calls found with each place in text (Shift-JIS; from a UTF-8 or UTF-16
  // file when throughUnicode) where a string begins, by its start, the
  // longest string first where several begin at one place, until found
  // returns false. Places overlap where the strings do.
  void ForEachMatch(const char* text, size_t size, bool throughUnicode,
                    const std::function<bool(const TextSpan&)>& found) const;

  // The first match, or {0, 0} when there is none.
  TextSpan FirstMatch(const char* text, size_t size, bool throughUnicode) const;

 private:
  struct FoldedString {
    std::string bytes;                  // as typed
    std::vector<int32_t> codes;         // its characters folded, as a Shift-JIS file meets them
    std::vector<int32_t> unicodeCodes;  // as a UTF-8 or UTF-16 file meets them
  };

  bool MatchesAt(const FoldedString& string, const char* text, size_t size, size_t at,
                 bool throughUnicode, size_t* end) const;

  SearchOptions options_ = 0;
  std::vector<FoldedString> strings_;  // the longest first
};

// Whether a file of encoding meets the strings through Unicode, as the
// scanners compare: UTF-8 and UTF-16 do, the JIS encodings by their
// Shift-JIS codes.
inline bool MeetsStringsThroughUnicode(FileEncoding encoding) {
  return encoding == FileEncoding::Utf8 || encoding == FileEncoding::Utf16Le ||
         encoding == FileEncoding::Utf16Be;
}

// The character that starts at byte i of a Shift-JIS text, as the scanners
// decode it: its code, and its bytes in *width (1 or 2). A lead byte takes
// the byte after it, and a half-width katakana a voicing mark.
int32_t ShiftJisCharAt(const char* text, size_t size, size_t i, size_t* width);
