/*
 * Copies a Shift-JIS name character by character, replacing control bytes, lone lead bytes and
 * backslashes that would read as escapes by \xHH, and stops before the first piece that would pass
 * the column limit.
 */
#include "escaped_name.h"

#include "text/shift_jis.h"

namespace {

bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

bool IsUpperHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Whether the text at a backslash would read as an escape.
bool StartsEscape(const char* backslash) {
  // Each test runs only if the one before held, so a NUL ends the check before anything past it is
  // read.
  return backslash[1] == 'x' && IsUpperHexDigit(backslash[2]) && IsUpperHexDigit(backslash[3]);
}

void AppendEscape(unsigned char byte, std::string* out) {
  static const char kHex[] = "0123456789ABCDEF";
  const char escape[] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
  out->append(escape, sizeof escape);
}

constexpr size_t kEscapeColumns = 4;

}  // namespace

size_t AppendEscapedName(const char* text, size_t maxColumns, std::string* out) {
  size_t columns = 0;
  for (const char* p = text; *p != '\0';) {
    const auto byte = static_cast<unsigned char>(*p);
    const bool pair =
        IsLeadByte(byte) && p[1] != '\0' && !IsControlByte(static_cast<unsigned char>(p[1]));
    // A lead byte before a control byte is escaped alone; the control byte gets its own turn next.
    const bool escaped =
        (IsLeadByte(byte) && !pair) || IsControlByte(byte) || (byte == '\\' && StartsEscape(p));
    const size_t width = escaped ? kEscapeColumns : pair ? 2 : 1;
    // columns never exceeds maxColumns, so the subtraction can't wrap, while columns + width could
    // near kAnyColumns.
    if (maxColumns - columns < width)
      break;
    columns += width;
    if (escaped)
      AppendEscape(byte, out);
    else
      out->append(p, pair ? 2 : 1);
    p += pair ? 2 : 1;
  }
  return columns;
}
