/*
 * Finds a search's strings in a line of Shift-JIS text. Prepare folds the strings once into
 * character codes, and ForEachMatch walks the text a character at a time, folding it the same way
 * and calling MatchesAt where a first character agrees. With MODE_BINARY set, plain bytes are
 * compared instead. Prepare has to run again when the strings or options change.
 */
#include "line_matches.h"

#include <algorithm>
#include <cstring>

#include "text/shift_jis.h"
#include "text/shift_jis_unicode.h"

int32_t ShiftJisCharAt(const char* text, size_t size, size_t i, size_t* width) {
  const auto byte = static_cast<unsigned char>(text[i]);
  *width = 1;
  // A half-width katakana and the voicing mark after it count as one character: B6 DE gives 0xB6DE
  // with width 2. A lead byte at the very end has width 1.
  if (i + 1 < size) {
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if (IsLeadByte(byte) || (IsHalfWidthKatakana(byte) && IsVoicingMark(next))) {
      *width = 2;
      return byte * 256 + next;
    }
  }
  return byte;
}

namespace {

// The characters of a search string, folded; empty when it ends in a lone
// lead byte, which no text holds as a character.
std::vector<int32_t> FoldedCodes(const std::string& string, SearchOptions options,
                                 bool throughUnicode) {
  std::vector<int32_t> codes;
  for (size_t i = 0; i < string.size();) {
    if (IsLeadByte(static_cast<unsigned char>(string[i])) && i + 1 == string.size())
      return {};
    size_t width = 0;
    const int32_t code = ShiftJisCharAt(string.data(), string.size(), i, &width);
    // Only the string's code goes through ShiftJisThroughUnicode; MatchesAt compares the text's
    // code without that step.
    codes.push_back(FoldChar(throughUnicode ? ShiftJisThroughUnicode(code) : code, options));
    i += width;
  }
  return codes;
}

}  // namespace

void MatchFinder::Prepare(SearchOptions options, const std::vector<std::string>& strings) {
  options_ = options;
  strings_.clear();
  for (const std::string& string : strings) {
    if (string.empty())
      continue;
    FoldedString folded{string, {}, {}};
    if ((options & MODE_BINARY) == 0) {
      folded.codes = FoldedCodes(string, options, false);
      folded.unicodeCodes = FoldedCodes(string, options, true);
      // ForEachMatch reads element 0 unchecked, so no string without codes may be kept. Both lists
      // come out empty for the same strings.
      if (folded.codes.empty())
        continue;
    }
    strings_.push_back(std::move(folded));
  }
  // The longest string comes first, so of ab and abc in the text abc FirstMatch returns the span 0
  // to 3. Equal lengths keep their given order.
  std::stable_sort(
      strings_.begin(), strings_.end(),
      [](const FoldedString& a, const FoldedString& b) { return a.bytes.size() > b.bytes.size(); });
}

bool MatchFinder::MatchesAt(const FoldedString& string, const char* text, size_t size, size_t at,
                            bool throughUnicode, size_t* end) const {
  if ((options_ & MODE_BINARY) != 0) {
    if (size - at < string.bytes.size() ||
        std::memcmp(text + at, string.bytes.data(), string.bytes.size()) != 0)
      return false;
    *end = at + string.bytes.size();
    return true;
  }
  const std::vector<int32_t>& codes = throughUnicode ? string.unicodeCodes : string.codes;
  size_t i = at;
  for (const int32_t code : codes) {
    if (i >= size)
      return false;
    size_t width = 0;
    if (FoldChar(ShiftJisCharAt(text, size, i, &width), options_) != code)
      return false;
    // The end follows from the widths in the text, not from the string's length.
    i += width;
  }
  *end = i;
  return true;
}

void MatchFinder::ForEachMatch(const char* text, size_t size, bool throughUnicode,
                               const std::function<bool(const TextSpan&)>& found) const {
  if (strings_.empty())
    return;
  const bool binary = (options_ & MODE_BINARY) != 0;
  for (size_t i = 0; i < size;) {
    // The character here, folded once for the first characters of all.
    size_t width = 1;
    const int32_t here = binary ? static_cast<unsigned char>(text[i])
                                : FoldChar(ShiftJisCharAt(text, size, i, &width), options_);
    for (const FoldedString& string : strings_) {
      const int32_t first = binary ? static_cast<unsigned char>(string.bytes[0])
                                   : (throughUnicode ? string.unicodeCodes : string.codes)[0];
      size_t end = 0;
      if (first == here && MatchesAt(string, text, size, i, throughUnicode, &end) &&
          !found(TextSpan{i, end}))
        return;
    }
    // The step is one character, not the whole match, so matches may overlap: aa in aaa gives 0 to
    // 2 and 1 to 3.
    i += width;
  }
}

TextSpan MatchFinder::FirstMatch(const char* text, size_t size, bool throughUnicode) const {
  // An empty span means no match, as a found one has at least one byte.
  TextSpan first{0, 0};
  ForEachMatch(text, size, throughUnicode, [&first](const TextSpan& span) {
    first = span;
    return false;
  });
  return first;
}
