#pragma once

#include <string>
#include <vector>

#include "text/search_options.h"

// How hits are printed: PATH:LINE:TEXT, the hits' fields, or PATH:COUNT of
// each file's matching lines.
enum class HitFormat { Grep, Hits, Count };
enum class TextEncoding { Auto, ShiftJis };
// How the files are read: each in the encoding its first bytes tell, or
// every one in the encoding named.
enum class FileEncodingChoice { Auto, ShiftJis, Utf8, Utf16Le, Utf16Be, EucJp, Jis };

// The command line of kestrine-grep.
struct GrepOptions {
  std::string strings;                 // the search-string field text
  std::string types = "*";             // the file-type field text
  std::vector<std::string> locations;  // files and folders; none means "."
  SearchOptions mode = MODE_SUBFOLDERS;
  HitFormat format = HitFormat::Grep;
  TextEncoding encoding = TextEncoding::Auto;
  FileEncodingChoice fileEncoding = FileEncodingChoice::Auto;
  bool showEncoding = false;  // each hit names its file's encoding
  int threads = 0;            // the scanner threads; 0 for the machine's cores
  bool help = false;
  bool version = false;
};

// Parses the arguments after the program name. false with a message in
// *error when they are not understood.
bool ParseGrepOptions(const std::vector<std::string>& arguments, GrepOptions* options,
                      std::string* error);

extern const char kGrepUsage[];
