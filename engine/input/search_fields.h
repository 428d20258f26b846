#pragma once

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
