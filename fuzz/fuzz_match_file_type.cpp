// MatchFileType on any name and pattern: the result is 0 or 1, "*" matches
// every name, and a pattern without wildcards matches exactly the names equal
// to it but for the case of ASCII letters.

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "input/file_type.h"
#include "fuzz_support.h"
#include "text/shift_jis.h"

namespace {

// An exact heap copy, so that a read past the string is caught.
char* HeapCopy(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

bool HasWildcardOrFrame(const std::string& text) {
  for (char byte : text)
    if (byte == '*' || byte == '?' || byte == 0x1E || byte == 0x1F)
      return true;
  return false;
}

// Equal byte by byte and class by class, single-byte ASCII letters in any case.
bool EqualIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size())
    return false;
  bool trailA = false;
  bool trailB = false;
  for (size_t i = 0; i < a.size(); ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]);
    const unsigned char y = static_cast<unsigned char>(b[i]);
    const int kindA = trailA ? 2 : IsLeadByte(x) ? 1 : 0;
    const int kindB = trailB ? 2 : IsLeadByte(y) ? 1 : 0;
    trailA = kindA == 1;
    trailB = kindB == 1;
    if (kindA != kindB)
      return false;
    const bool letters = kindA == 0 && std::toupper(x) == std::toupper(y) &&
                         ((x | 0x20) >= 'a' && (x | 0x20) <= 'z');
    if (x != y && !letters)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const std::string name = UpToNul(input.Piece(300));
  const std::string pattern = UpToNul(input.Rest());
  char* heapName = HeapCopy(name);
  char* heapPattern = HeapCopy(pattern);

  const int result = MatchFileType(heapName, heapPattern);
  FUZZ_CHECK(result == 0 || result == 1);
  FUZZ_CHECK(MatchFileType(heapName, "*") == 1);
  if (pattern.empty())
    FUZZ_CHECK(result == 0);
  if (!HasWildcardOrFrame(pattern) && !HasWildcardOrFrame(name) && !pattern.empty())
    FUZZ_CHECK(result == (EqualIgnoringAsciiCase(name, pattern) ? 1 : 0));
  // A name matches itself as a pattern when that pattern has no "*".
  if (name.find('*') == std::string::npos && !HasWildcardOrFrame(name) && !name.empty())
    FUZZ_CHECK(MatchFileType(heapName, heapName) == 1);

  std::free(heapName);
  std::free(heapPattern);
  return 0;
}
