#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "hit_store.h"

// The rows of the results as text, for the clipboard and for a file: one
// line a row in the grep format, "PATH:LINE:TEXT" and CR LF, TEXT being the
// hit's line as its file holds it, without its line end.

// The character sets the rows are written in.
enum class TextForm { ShiftJis, Utf8, Utf16Le };

// What stands for a character with no form in Shift-JIS or in Unicode.
constexpr char kNoFormChar = '?';

// Appends Shift-JIS text (a path, say) in form.
void AppendShiftJisText(const char* text, size_t size, TextForm form, std::string* out);

// Appends a line of a file of encoding in form: a Shift-JIS, EUC-JP or
// ISO-2022-JP line through its Shift-JIS form to Unicode, a UTF-8 or UTF-16
// line by its own characters (a malformed one as U+FFFD) to Unicode, and
// each as the preview converts it to Shift-JIS. With complete false the line was cut, and a
// character cut at its end is left out. With nulAsBlank a NUL character becomes a blank: a text on
// the clipboard ends at its first NUL.
void AppendLineText(FileEncoding encoding, const std::string& line, bool complete, TextForm form,
                    bool nulAsBlank, std::string* out);

// Appends one row of the grep format for hit, whose line is line.
void AppendGrepRow(const StoredHit& hit, const std::string& line, bool complete, TextForm form,
                   bool nulAsBlank, std::string* out);
