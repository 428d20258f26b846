#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/file_encoding.h"
#include "text/jis_chars.h"

// Whether text is all ASCII, which every character set keeps as it is.
bool IsAsciiText(std::string_view text);

// Converts data, text in a Unicode encoding, EUC-JP or ISO-2022-JP (each
// line beginning in ASCII), to code page 932 text in out,
// which holds at least size bytes: no character takes more bytes there than
// in data. A character with no code page form, a lone surrogate and each
// byte of a malformed sequence become '?'. With moreFollows the text goes on
// past data, and a character cut at its end is left out, *taken telling
// how many bytes of data were converted. Returns the bytes written.
size_t ConvertToShiftJis(FileEncoding encoding, const unsigned char* data, size_t size,
                         bool moreFollows, char* out, size_t* taken);

// As ConvertToShiftJis for ISO-2022-JP text that begins in *mode, which is
// left as the bytes taken leave it: a line may be converted in pieces.
size_t ConvertJisToShiftJis(const unsigned char* data, size_t size, bool moreFollows, JisMode* mode,
                            char* out, size_t* taken);

// The Shift-JIS form of a UTF-8 text, such as a typed search string, by
// the tables. False when the text is not well-formed UTF-8 or holds a
// character with no code page form.
bool Utf8ToShiftJis(std::string_view utf8, std::string* shiftJis);
