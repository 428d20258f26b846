#pragma once

#include <string>

#include "grep_options.h"
#include "run/search_job.h"

// The search that kestrine-grep's command line asks for. STRINGS and
// --types are split as the window splits its fields, each -e PATTERN is
// one string as it stands, each LOCATION is one place as it stands ("-"
// standard input, searched as "(standard input)"), and the options choose
// the lines given to the printer. With convert set, the texts are
// converted from the terminal's character set to Shift-JIS, and a refusal
// back.
//
// false when the input is refused, with *refusal the text to print after
// "kestrine-grep: ": a text that cannot be converted or does not fit its
// field, LOCATIONs past the location field, or the window's warning.
bool MakeGrepRequest(const GrepOptions& options, bool convert, SearchRequest* request,
                     std::string* refusal);
