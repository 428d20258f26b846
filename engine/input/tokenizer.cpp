#include "input/tokenizer.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "text/shift_jis.h"

namespace {

constexpr char kBackslash = '\\';
constexpr char kDoubleQuote = '"';
constexpr char kSingleQuote = '\'';

// The escape letters and the byte each one stands for, in the same order.
constexpr char kEscapeLetters[] = {'\\', '"', '\'', ' ', 'b', 'n', 'r', 't'};
constexpr char kEscapeBytes[] = {'\\', '"', '\'', ' ', '\b', '\n', '\r', '\t'};
constexpr size_t kEscapeCount = sizeof kEscapeLetters;
static_assert(sizeof kEscapeBytes == kEscapeCount, "one byte per escape letter");

// Classes the bytes of a text one by one from its start: a byte that follows
// a lead byte is that character's trail byte, whatever its value.
struct KindCursor {
  bool afterLead = false;
};

// Takes the next byte; true when it is a single-byte character.
bool TakeSingle(KindCursor* cursor, char byte) {
  if (cursor->afterLead) {
    cursor->afterLead = false;
    return false;
  }
  cursor->afterLead = IsLeadByte(static_cast<unsigned char>(byte));
  return !cursor->afterLead;
}

bool IsSeparator(char byte) { return byte == ' ' || byte == '\t'; }

enum class Quote { kNone, kSingle, kDouble };

// The quote state after a single-byte character; each kind of quote is an
// ordinary character inside the other.
Quote NextQuote(Quote state, char byte) {
  if (byte == kDoubleQuote && state != Quote::kSingle)
    return state == Quote::kDouble ? Quote::kNone : Quote::kDouble;
  if (byte == kSingleQuote && state != Quote::kDouble)
    return state == Quote::kSingle ? Quote::kNone : Quote::kSingle;
  return state;
}

int Fail(int code) {
  SetLastErrorValue(kErrorInvalidParameter);
  return code;
}

// The index of the next escape at or after from, or of the terminator. An
// escape is a single-byte backslash; the byte after it is its letter,
// whatever it is, and is taken here with its own class so that it is never
// examined as a backslash itself.
size_t FindEscape(const char* text, size_t from, KindCursor* cursor) {
  size_t i = from;
  for (; text[i] != '\0'; ++i) {
    if (TakeSingle(cursor, text[i]) && text[i] == kBackslash) {
      if (text[i + 1] != '\0')
        TakeSingle(cursor, text[i + 1]);
      break;
    }
  }
  return i;
}

// The number of escapes, or -1 when the text ends right after the backslash
// of one.
ptrdiff_t CountEscapes(const char* text) {
  ptrdiff_t escapes = 0;
  KindCursor cursor;
  for (size_t i = FindEscape(text, 0, &cursor); text[i] != '\0';
       i = FindEscape(text, i + 2, &cursor)) {
    if (text[i + 1] == '\0')
      return -1;
    ++escapes;
  }
  return escapes;
}

// Moves every escape letter into letters, in the order of the text, and
// writes a backslash in its place: no later pass then sees an escaped quote,
// blank or tab, and every escape reads as two backslashes.
void TakeOutLetters(char* text, char* letters) {
  KindCursor cursor;
  size_t taken = 0;
  for (size_t i = FindEscape(text, 0, &cursor); text[i] != '\0';
       i = FindEscape(text, i + 2, &cursor)) {
    letters[taken++] = text[i + 1];
    text[i + 1] = kBackslash;
  }
}

// Replaces each letter by the byte it stands for; false at the first letter
// that is not an escape letter.
bool DecodeLetters(char* letters, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const auto* known =
        static_cast<const char*>(std::memchr(kEscapeLetters, letters[i], kEscapeCount));
    if (known == nullptr)
      return false;
    letters[i] = kEscapeBytes[known - kEscapeLetters];
  }
  return true;
}

// Counts the tokens; with starts, also records the first byte of each and
// ends each with a NUL in place of the separator after it. Separators are
// single-byte blanks and tabs outside quotes. False when a quote is still
// open at the end of the text.
bool ScanTokens(char* text, char** starts, size_t* count) {
  KindCursor cursor;
  Quote quote = Quote::kNone;
  bool betweenTokens = true;
  size_t found = 0;
  for (size_t i = 0; text[i] != '\0'; ++i) {
    const bool single = TakeSingle(&cursor, text[i]);
    if (single)
      quote = NextQuote(quote, text[i]);
    const bool separator = single && IsSeparator(text[i]);
    if (betweenTokens) {
      if (separator)
        continue;
      if (starts != nullptr)
        starts[found] = text + i;
      ++found;
      betweenTokens = false;
    } else if (separator && quote == Quote::kNone) {
      if (starts != nullptr)
        text[i] = '\0';
      betweenTokens = true;
    }
  }
  *count = found;
  return quote == Quote::kNone;
}

// Cuts out of one token every quote that opens or closes a quoted part; a
// quote of the other kind inside a quoted part stays.
void RemoveQuotes(char* token) {
  KindCursor cursor;
  Quote quote = Quote::kNone;
  char* out = token;
  for (const char* in = token; *in != '\0'; ++in) {
    if (TakeSingle(&cursor, *in)) {
      const Quote next = NextQuote(quote, *in);
      if (next != quote) {
        quote = next;
        continue;
      }
    }
    *out++ = *in;
  }
  *out = '\0';
}

// Turns each escape of one token, now two backslashes, into its byte;
// *next is the running position in bytes.
void DecodeEscapes(char* token, const char* bytes, size_t* next) {
  KindCursor cursor;
  char* out = token;
  for (const char* in = token; *in != '\0'; ++in) {
    if (TakeSingle(&cursor, *in) && *in == kBackslash) {
      *out++ = bytes[(*next)++];
      TakeSingle(&cursor, *++in);  // the backslash that held the letter
      continue;
    }
    *out++ = *in;
  }
  *out = '\0';
}

}  // namespace

int TokenizeField(int mode, char* text, int* count, char*** tokens) {
  const bool escapes = mode == kTokenizeStrings;
  char* letters = nullptr;
  size_t letterCount = 0;
  if (escapes) {
    const ptrdiff_t found = CountEscapes(text);
    if (found < 0)
      return Fail(kTokenTrailingBackslash);
    letterCount = static_cast<size_t>(found);
    letters = static_cast<char*>(std::malloc(letterCount + 1));
    if (letters == nullptr)
      return Fail(kTokenNoMemory);
    TakeOutLetters(text, letters);
    if (!DecodeLetters(letters, letterCount)) {
      std::free(letters);
      return Fail(kTokenUndefinedEscape);
    }
  }

  size_t tokenCount = 0;
  if (!ScanTokens(text, nullptr, &tokenCount)) {
    std::free(letters);
    return Fail(kTokenOpenQuote);
  }
  // At least one slot, so that a null result always means no memory.
  const size_t slots = tokenCount > 0 ? tokenCount : 1;
  char** list = static_cast<char**>(std::malloc(slots * sizeof(char*)));
  if (list == nullptr) {
    std::free(letters);
    return Fail(kTokenNoMemory);
  }
  ScanTokens(text, list, &tokenCount);

  for (size_t i = 0; i < tokenCount; ++i)
    RemoveQuotes(list[i]);
  if (escapes) {
    size_t nextLetter = 0;
    for (size_t i = 0; i < tokenCount; ++i)
      DecodeEscapes(list[i], letters, &nextLetter);
  }
  std::free(letters);

  *count = static_cast<int>(tokenCount);
  *tokens = list;
  return 0;
}
