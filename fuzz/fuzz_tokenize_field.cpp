// TokenizeField in both modes on any text: the tokens lie in order inside the
// text and never overlap, failures carry their mode's codes, and a text
// without quotes or escapes splits exactly at its single-byte blanks and tabs.

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "text/shift_jis.h"
#include "input/tokenizer.h"

namespace {

// The runs between single-byte blanks and tabs, and whether the text holds a
// single-byte quote, or a single-byte backslash.
struct PlainSplit {
  std::vector<std::string> tokens;
  bool quotes = false;
  bool backslashes = false;
};

PlainSplit SplitAtBlanks(const std::string& text) {
  PlainSplit split;
  std::string token;
  bool inToken = false;
  bool trail = false;
  for (char byte : text) {
    const unsigned char b = static_cast<unsigned char>(byte);
    const bool single = !trail && !IsLeadByte(b);
    trail = !trail && IsLeadByte(b);
    if (single && (byte == '"' || byte == '\''))
      split.quotes = true;
    if (single && byte == '\\')
      split.backslashes = true;
    if (single && (byte == ' ' || byte == '\t')) {
      if (inToken)
        split.tokens.push_back(token);
      token.clear();
      inToken = false;
      continue;
    }
    token.push_back(byte);
    inToken = true;
  }
  if (inToken)
    split.tokens.push_back(token);
  return split;
}

void CheckTokens(const char* text, size_t length, int count, char** tokens) {
  FUZZ_CHECK(count >= 0);
  FUZZ_CHECK(static_cast<size_t>(count) <= length / 2 + 1);
  const char* after = text;
  for (int i = 0; i < count; ++i) {
    FUZZ_CHECK(tokens[i] >= after && tokens[i] <= text + length);
    after = tokens[i] + std::strlen(tokens[i]) + 1;
    FUZZ_CHECK(after <= text + length + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const int mode = input.Byte() & 1;
  const std::string text = UpToNul(input.Rest());
  // An exact heap copy, so that a read or write past it is caught.
  char* buffer = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(buffer, text.c_str(), text.size() + 1);

  int count = -1;
  char** tokens = nullptr;
  const int result = TokenizeField(mode, buffer, &count, &tokens);
  const PlainSplit plain = SplitAtBlanks(text);
  if (result == 0) {
    FUZZ_CHECK(tokens != nullptr);
    CheckTokens(buffer, text.size(), count, tokens);
    if (!plain.quotes && (mode == kTokenizePaths || !plain.backslashes)) {
      FUZZ_CHECK(static_cast<size_t>(count) == plain.tokens.size());
      for (int i = 0; i < count; ++i)
        FUZZ_CHECK(plain.tokens[i] == tokens[i]);
    }
    std::free(tokens);
  } else {
    // Neither output is touched on failure.
    FUZZ_CHECK(count == -1 && tokens == nullptr);
    FUZZ_CHECK(result == kTokenOpenQuote || result == kTokenNoMemory ||
               (mode == kTokenizeStrings &&
                (result == kTokenTrailingBackslash || result == kTokenUndefinedEscape)));
    FUZZ_CHECK(plain.quotes || result != kTokenOpenQuote);
  }
  std::free(buffer);
  return 0;
}
