#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/search_options.h"

// What is printed: PATH:LINE:TEXT of each selected line, the hits' fields,
// PATH:COUNT of each file's selected lines, the paths of the files with a
// selected line or without one, or nothing.
enum class HitFormat { Grep, Hits, Count, FilesWithMatches, FilesWithoutMatch, Quiet };
enum class TextEncoding { Auto, ShiftJis };
// How the files are read: each in the encoding its first bytes tell, or
// every one in the encoding named.
enum class FileEncodingChoice { Auto, ShiftJis, Utf8, Utf16Le, Utf16Be, EucJp, Jis };
// Whether the output is coloured: on a terminal that takes it unless
// NO_COLOR says otherwise, always, or never.
enum class ColorChoice { Auto, Always, Never };
// How a line meets several strings: as the kind of strings given has it
// (all of STRINGS, any of the -e ones), all, or any.
enum class StringsNeeded { ByKind, All, Any };

// The command line of kestrine-grep.
struct GrepOptions {
  std::string strings;                 // the search-string field text, without -e
  std::vector<std::string> patterns;   // -e: each one string as it stands
  std::string types = "*";             // the file-type field text
  std::vector<std::string> locations;  // files and folders, "-" standard input
  SearchOptions mode = MODE_SUBFOLDERS;
  StringsNeeded needed = StringsNeeded::ByKind;
  HitFormat format = HitFormat::Grep;
  TextEncoding encoding = TextEncoding::Auto;
  FileEncodingChoice fileEncoding = FileEncodingChoice::Auto;
  ColorChoice color = ColorChoice::Auto;
  int threads = 0;            // the scanner threads; 0 for the machine's cores
  bool showEncoding = false;  // each hit names its file's encoding
  bool invert = false;
  bool wholeWords = false;
  bool onlyMatching = false;
  bool column = false;
  bool withFileName = true;
  bool nullAfterName = false;
  bool binaryAsText = false;    // -a: a binary file's lines are printed
  bool recursiveGiven = false;  // -r or -R: no LOCATION is the current folder
  int64_t maxCount = -1;        // the selected lines read of a file; -1 all
  int64_t linesBefore = 0;      // -B
  int64_t linesAfter = 0;       // -A
  bool help = false;
  bool version = false;
};

// Parses the arguments after the program name: options and their values,
// short ones bundled or not (-rn, -m1, -e X), long ones with "=VALUE" or
// the next argument, in any order with the operands, and none after "--".
// false with a message in *error (in the terminal's character set) when
// they are not understood.
bool ParseGrepOptions(const std::vector<std::string>& arguments, GrepOptions* options,
                      std::string* error);

// The most scanner threads: more only cost memory.
constexpr int kMostThreads = 1024;
