#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The three input fields of a search, in the order they are checked, and
// the splitting of their texts with the warnings that refuse them. The
// window and kestrine-grep split their texts alike.
enum class SearchField { Location, FileTypes, Strings };

// The size of the field's text buffer, with the NUL.
int FieldTextSize(SearchField field);

// The warning for a text that does not fit the field: a cut text would
// search and store another text than the one typed.
const char* FieldTooLongWarning(SearchField field);

// Splits text, the field's whole text, into *tokens (TokenizeField): paths
// for the location and the file types, strings with their escapes applied
// for the search strings. nullptr, or the warning that refuses the text: a
// field empty or of blanks only, a quote left open (in the strings also a
// backslash at the end or an undefined escape), more than kMaxSearchStrings
// strings. *tokens is set only when the text is taken.
const char* SplitField(SearchField field, std::string text, std::vector<std::string>* tokens);

// Room for the warning of a pattern that does not compile.
constexpr size_t kRegexWarningSize = 160;

// The search strings' text split as SplitField splits it, or with
// MODE_REGEX into patterns: blanks and tabs separate and quotes group, and
// every backslash is the pattern's own. A pattern that does not compile is
// refused with the warning that says where, written into warning[0..size).
const char* SplitSearchStrings(std::string text, int options, std::vector<std::string>* tokens,
                               char* warning, size_t size);
