#include "grep_options.h"

#include <cstddef>

const char kGrepUsage[] =
    "Usage: kestrine-grep [OPTIONS] STRINGS [LOCATION...]\n"
    "\n"
    "Prints the lines of text files that contain the search strings: Shift-JIS\n"
    "files, and UTF-8, UTF-16, EUC-JP and ISO-2022-JP files, each searched in\n"
    "its own encoding.\n"
    "STRINGS is split like the search field of the window: blanks separate\n"
    "strings, quotes group, and \\n \\t \\r \\b \\\\ \\\" \\' and \\<blank> are escapes.\n"
    "Each LOCATION is one file or folder; none means the current folder.\n"
    "\n"
    "Options:\n"
    "  -g, --types=TEXT        file types, such as \"*.H *.C *.CPP\" (default \"*\")\n"
    "      --no-subfolders     search only the files directly in each folder\n"
    "  -s, --match-case        upper and lower case differ\n"
    "      --match-width       full-width and half-width forms differ\n"
    "      --or                a line needs any of the strings, not all\n"
    "      --binary            compare raw bytes: no decoding, no folding\n"
    "  -P, --regex             each string is a regular expression\n"
    "      --format=grep|hits  PATH:LINE:TEXT (default), or each hit's fields:\n"
    "                          name, line, path and preview offset, TAB-separated\n"
    "  -c, --count             print PATH:COUNT for each file with matching lines,\n"
    "                          COUNT being how many of its lines matched\n"
    "  -E, --encoding=auto|sjis\n"
    "                          auto (default): convert STRINGS, --types, LOCATION,\n"
    "                          TEXT, paths and messages between the terminal's\n"
    "                          character set and Shift-JIS; sjis: take and print\n"
    "                          Shift-JIS as it is\n"
    "      --file-encoding=auto|sjis|utf8|utf16le|utf16be|eucjp|jis\n"
    "                          auto (default): read a file with a byte-order mark\n"
    "                          as UTF-8 or UTF-16, one that is well-formed UTF-8 as\n"
    "                          UTF-8, one that is 7-bit with ISO-2022-JP escapes as\n"
    "                          ISO-2022-JP, one that is well-formed EUC-JP text as\n"
    "                          EUC-JP and any other as Shift-JIS; any other word:\n"
    "                          read every file in that encoding\n"
    "      --show-encoding     name each hit's file encoding: after LINE, and as\n"
    "                          a fifth field with --format=hits\n"
    "  -j, --threads=N         scan files on N threads (default: one per core);\n"
    "                          the output is the same for every N\n"
    "  -h, --help              show this help\n"
    "  -V, --version           show the version\n"
    "\n"
    "Names and paths are printed with their control bytes as \\xHH.\n"
    "\n"
    "Exit status: 0 when a line matched, 1 when none did, 2 when the input was\n"
    "refused, a path could not be accessed, the output could not be written or\n"
    "a line could not be printed as it was searched.\n";

namespace {

bool Fail(std::string* error, const std::string& message) {
  *error = message;
  return false;
}

// An option that takes a value, in its long and short forms.
struct ValueOption {
  const char* longName;
  const char* shortName;
};

constexpr ValueOption kTypes{"--types", "-g"};
constexpr ValueOption kFormat{"--format", nullptr};
constexpr ValueOption kEncoding{"--encoding", "-E"};
constexpr ValueOption kFileEncoding{"--file-encoding", nullptr};
constexpr ValueOption kThreads{"--threads", "-j"};
// More scanner threads than this only cost memory.
constexpr int kMostThreads = 1024;

// The words an option with a choice of values takes, and what each chooses.
template <typename Choice>
struct ChoiceWord {
  const char* word;
  Choice choice;
};

constexpr ChoiceWord<HitFormat> kFormatWords[] = {{"grep", HitFormat::Grep},
                                                  {"hits", HitFormat::Hits}};
constexpr ChoiceWord<TextEncoding> kEncodingWords[] = {{"auto", TextEncoding::Auto},
                                                       {"sjis", TextEncoding::ShiftJis}};
constexpr ChoiceWord<FileEncodingChoice> kFileEncodingWords[] = {
    {"auto", FileEncodingChoice::Auto},       {"sjis", FileEncodingChoice::ShiftJis},
    {"utf8", FileEncodingChoice::Utf8},       {"utf16le", FileEncodingChoice::Utf16Le},
    {"utf16be", FileEncodingChoice::Utf16Be}, {"eucjp", FileEncodingChoice::EucJp},
    {"jis", FileEncodingChoice::Jis}};

// Sets *choice by the word value; false when it is none of words.
template <typename Choice, size_t kCount>
bool ChooseWord(const std::string& value, const ChoiceWord<Choice> (&words)[kCount],
                Choice* choice) {
  for (const ChoiceWord<Choice>& word : words)
    if (value == word.word) {
      *choice = word.choice;
      return true;
    }
  return false;
}

// A count of threads from 1 to kMostThreads, in decimal digits only.
bool ParseThreads(const std::string& value, int* threads) {
  if (value.empty() || value.size() > 4 ||
      value.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *threads = std::stoi(value);
  return *threads >= 1 && *threads <= kMostThreads;
}

// Takes the value of option from "--name=VALUE" or "-xVALUE", or "--name
// VALUE" / "-x VALUE" from the next argument. Returns false when argument is
// not this option; sets *missing when its value is absent.
bool TakeValue(const ValueOption& option, const std::vector<std::string>& arguments, size_t* index,
               std::string* value, bool* missing) {
  const std::string& argument = arguments[*index];
  for (const std::string& prefix :
       {std::string(option.longName) + "=",
        std::string(option.shortName != nullptr ? option.shortName : "")})
    if (!prefix.empty() && argument.size() > prefix.size() &&
        argument.compare(0, prefix.size(), prefix) == 0) {
      *value = argument.substr(prefix.size());
      return true;
    }
  if (argument != option.longName && (option.shortName == nullptr || argument != option.shortName))
    return false;
  if (*index + 1 >= arguments.size()) {
    *missing = true;
    return true;
  }
  *value = arguments[++*index];
  return true;
}

bool ApplyFlag(const std::string& argument, GrepOptions* options) {
  if (argument == "--no-subfolders")
    options->mode &= ~MODE_SUBFOLDERS;
  else if (argument == "--match-case" || argument == "-s")
    options->mode |= MODE_MATCH_CASE;
  else if (argument == "--match-width")
    options->mode |= MODE_MATCH_WIDTH;
  else if (argument == "--or")
    options->mode |= MODE_ANY;
  else if (argument == "--binary")
    options->mode |= MODE_BINARY;
  else if (argument == "--regex" || argument == "-P")
    options->mode |= MODE_REGEX;
  else if (argument == "--count" || argument == "-c")
    options->format = HitFormat::Count;
  else if (argument == "--show-encoding")
    options->showEncoding = true;
  else if (argument == "--help" || argument == "-h")
    options->help = true;
  else if (argument == "--version" || argument == "-V")
    options->version = true;
  else
    return false;
  return true;
}

// Applies one option with a value; false with *error set when the value is
// missing or not one of those allowed.
bool ApplyValueOption(const std::vector<std::string>& arguments, size_t* index,
                      GrepOptions* options, bool* taken, std::string* error) {
  std::string value;
  bool missing = false;
  *taken = true;
  if (TakeValue(kTypes, arguments, index, &value, &missing)) {
    options->types = value;
  } else if (TakeValue(kFormat, arguments, index, &value, &missing)) {
    if (!missing && !ChooseWord(value, kFormatWords, &options->format))
      return Fail(error, "--format must be grep or hits");
  } else if (TakeValue(kEncoding, arguments, index, &value, &missing)) {
    if (!missing && !ChooseWord(value, kEncodingWords, &options->encoding))
      return Fail(error, "--encoding must be auto or sjis");
  } else if (TakeValue(kFileEncoding, arguments, index, &value, &missing)) {
    if (!missing && !ChooseWord(value, kFileEncodingWords, &options->fileEncoding))
      return Fail(error,
                  "--file-encoding must be auto, sjis, utf8, utf16le, utf16be, eucjp or jis");
  } else if (TakeValue(kThreads, arguments, index, &value, &missing)) {
    if (!missing && !ParseThreads(value, &options->threads))
      return Fail(error, "--threads must be a number from 1 to " + std::to_string(kMostThreads));
  } else {
    *taken = false;
  }
  if (missing)
    return Fail(error, arguments[*index] + " needs a value");
  return true;
}

}  // namespace

bool ParseGrepOptions(const std::vector<std::string>& arguments, GrepOptions* options,
                      std::string* error) {
  std::vector<std::string> operands;
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (ApplyFlag(argument, options))
      continue;
    bool taken = false;
    if (!ApplyValueOption(arguments, &i, options, &taken, error))
      return false;
    if (!taken)
      return Fail(error, "unknown option " + argument);
  }
  if (options->help || options->version)
    return true;
  if (operands.empty())
    return Fail(error, "no search strings given");
  options->strings = operands[0];
  options->locations.assign(operands.begin() + 1, operands.end());
  return true;
}
