/*
 * Converts text between character sets with iconv, passing pure ASCII through untouched. Other
 * text goes through a converter cached per thread, chunk by chunk, and each character iconv
 * refuses either ends the conversion or becomes a "?". The cache resets a converter before handing
 * it out again, so one text's shift state can't leak into the next.
 */
#include "platform/charset_posix.h"

#include <iconv.h>
#include <strings.h>

#include <cerrno>
#include <vector>

#include "text/unicode_text.h"

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// The converters one thread has opened, found by the names of their sets.
class ConverterCache {
 public:
  ConverterCache() = default;
  ~ConverterCache() {
    for (const Converter& converter : converters_)
      if (converter.handle != kNoConverter)
        iconv_close(converter.handle);
  }
  ConverterCache(const ConverterCache&) = delete;
  ConverterCache& operator=(const ConverterCache&) = delete;

  // The converter in its initial state; kNoConverter when there is none.
  iconv_t Get(const char* to, const char* from) {
    for (const Converter& converter : converters_) {
      if (converter.to != to || converter.from != from)
        continue;
      if (converter.handle != kNoConverter)
        iconv(converter.handle, nullptr, nullptr, nullptr, nullptr);
      return converter.handle;
    }
    // A failed open is stored too, so a missing converter is looked up in the system once per
    // thread.
    converters_.push_back({to, from, iconv_open(to, from)});
    return converters_.back().handle;
  }

 private:
  struct Converter {
    std::string to;
    std::string from;
    iconv_t handle;
  };
  std::vector<Converter> converters_;
};

bool IsUtf8(const char* charset) {
  return strcasecmp(charset, "UTF-8") == 0 || strcasecmp(charset, "UTF8") == 0;
}

// The bytes of the UTF-8 character at text, of the left bytes there are,
// or 1 when it is none.
size_t Utf8Length(const unsigned char* text, size_t left) {
  const unsigned char lead = text[0];
  size_t length = 1;
  // C0 and C1 could only begin overlong forms, and leads above F4 lie beyond U+10FFFF; both count
  // as single stray bytes.
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4;
  if (length > left)
    return 1;
  // E3 81 82 gives 3, but E3 81 41 gives 1, so the 41 is still converted as a letter.
  for (size_t k = 1; k < length; ++k)
    if ((text[k] & 0xC0) != 0x80)
      return 1;
  return length;
}

}  // namespace

bool ConvertCharset(const char* to, const char* from, std::string_view text, std::string* out,
                    bool* marked) {
  if (marked != nullptr)
    *marked = false;
  if (IsAsciiText(text)) {
    out->assign(text);
    return true;
  }
  thread_local ConverterCache converters;
  const iconv_t converter = converters.Get(to, from);
  if (converter == kNoConverter)
    return false;
  const bool fromUtf8 = IsUtf8(from);
  out->clear();
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  while (inLeft > 0) {
    char buffer[4096];
    char* next = buffer;
    size_t room = sizeof buffer;
    const size_t result = iconv(converter, &in, &inLeft, &next, &room);
    out->append(buffer, static_cast<size_t>(next - buffer));
    // E2BIG only means the buffer is full: iconv has advanced in and inLeft, so the next round
    // resumes there.
    if (result != static_cast<size_t>(-1) || errno == E2BIG)
      continue;
    // *out keeps what was converted before this character.
    if (marked == nullptr)
      return false;
    // Between 1 and inLeft, so the loop always advances and inLeft can't wrap below zero.
    const size_t skipped =
        fromUtf8 ? Utf8Length(reinterpret_cast<const unsigned char*>(in), inLeft) : 1;
    out->push_back('?');
    *marked = true;
    in += skipped;
    inLeft -= skipped;
  }
  return true;
}
