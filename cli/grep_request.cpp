#include "grep_request.h"

#include <vector>

#include "input/location_text.h"
#include "input/search_fields.h"
#include "messages.h"
#include "platform/buffer_sizes.h"
#include "regex/regex.h"
#include "scan/scanner.h"
#include "terminal.h"

namespace {

bool Refuse(const std::string& message, std::string* refusal) {
  *refusal = message;
  return false;
}

// The window's words, for the terminal.
bool RefuseWith(const char* shiftJis, bool convert, std::string* refusal) {
  const char* const said = InChosenLanguage(shiftJis);
  return Refuse(convert ? ShiftJisToTerminal(said) : said, refusal);
}

// Converts a text from the terminal's character set to Shift-JIS.
using TerminalConversion = bool (*)(const std::string& text, std::string* shiftJis);

// The text of a field or string in Shift-JIS: converted from the
// terminal's character set by toShiftJis when convert is set, and refused
// when it cannot be converted or does not fit within capacity - 1 bytes.
bool ToShiftJis(const std::string& argument, bool convert, TerminalConversion toShiftJis,
                const char* what, int capacity, std::string* text, std::string* refusal) {
  if (!convert) {
    *text = argument;
  } else if (!toShiftJis(argument, text)) {
    return Refuse(Say(Message::CannotConvert, convert, {what}), refusal);
  }
  if (text->size() >= static_cast<size_t>(capacity) || text->find('\0') != std::string::npos)
    return Refuse(Say(Message::TooLong, convert, {what, std::to_string(capacity - 1)}), refusal);
  return true;
}

// The name under which standard input is searched and printed.
constexpr char kStandardInputName[] = "(standard input)";

// The LOCATIONs in Shift-JIS, each refused in turn when it cannot be
// converted or would not fit the window's location field with those before
// it; "-" is standard input. None means the current folder.
bool ToPlaces(const std::vector<std::string>& locations, bool convert, SearchRequest* request,
              std::string* refusal) {
  const std::vector<std::string> given =
      locations.empty() ? std::vector<std::string>{"."} : locations;
  size_t fieldLength = 0;
  for (const std::string& argument : given) {
    std::string place = argument;
    if (convert && !TerminalToShiftJis(argument, &place))
      return Refuse(Say(Message::LocationCannotConvert, convert, {argument}), refusal);
    if (!AddLocationPlaceLength(&fieldLength, place.size()))
      return RefuseWith(kTooManyPlaces, convert, refusal);
    if (argument == "-") {
      request->standardInputPlaces.push_back(request->places.size());
      place = kStandardInputName;
    }
    request->places.push_back(place);
  }
  return true;
}

// STRINGS split as the window splits its field. A STRINGS of one quote mark
// would leave its quote open there; here it is the mark itself, so that
// kestrine-grep '"' finds the lines that hold one.
// The warning of a pattern that does not compile is written into warning.
const char* SplitStrings(const std::string& text, SearchOptions options,
                         std::vector<std::string>* strings, char* warning, size_t size) {
  if (text == "\"" || text == "'") {
    *strings = {text};
    return nullptr;
  }
  return SplitSearchStrings(text, options, strings, warning, size);
}

// The encoding that every file is read in when they are not told apart.
FileEncoding FixedFileEncoding(FileEncodingChoice choice) {
  switch (choice) {
    case FileEncodingChoice::Auto:
    case FileEncodingChoice::ShiftJis:
      break;
    case FileEncodingChoice::Utf8:
      return FileEncoding::Utf8;
    case FileEncodingChoice::Utf16Le:
      return FileEncoding::Utf16Le;
    case FileEncodingChoice::Utf16Be:
      return FileEncoding::Utf16Be;
    case FileEncodingChoice::EucJp:
      return FileEncoding::EucJp;
    case FileEncodingChoice::Jis:
      return FileEncoding::Iso2022Jp;
  }
  return FileEncoding::ShiftJis;
}

// The texts of the search strings in Shift-JIS: STRINGS as one, or each
// -e PATTERN.
bool ToStringTexts(const GrepOptions& options, bool convert, std::vector<std::string>* texts,
                   std::string* refusal) {
  const bool patterns = !options.patterns.empty();
  for (const std::string& given :
       patterns ? options.patterns : std::vector<std::string>{options.strings}) {
    texts->emplace_back();
    if (!ToShiftJis(given, convert, TerminalStringToShiftJis, patterns ? "-e" : "STRINGS",
                    kStringTextSize, &texts->back(), refusal))
      return false;
  }
  return true;
}

// The warning of a pattern of -e that does not compile with MODE_REGEX,
// written into warning; nullptr when each does.
const char* CheckPatterns(const std::vector<std::string>& texts, SearchOptions options,
                          char* warning, size_t size) {
  if ((options & MODE_REGEX) == 0)
    return nullptr;
  for (const std::string& text : texts) {
    RegexError error;
    Regex* regex = CompileRegex(text.c_str(), options, &error);
    // Without an error memory ran out, which the search meets again.
    if (regex == nullptr && error.kind != RegexErrorKind::None) {
      FormatRegexError(error, warning, size);
      return warning;
    }
    FreeRegex(regex);
  }
  return nullptr;
}

// The search strings: STRINGS split, or each -e PATTERN as it stands. The
// warning of a pattern that does not compile is written into warning.
const char* SplitStringTexts(const GrepOptions& options, const std::vector<std::string>& texts,
                             std::vector<std::string>* strings, char* warning, size_t size) {
  if (options.patterns.empty())
    return SplitStrings(texts[0], options.mode, strings, warning, size);
  if (texts.size() > static_cast<size_t>(kMaxSearchStrings))
    return "検索文字が多すぎです。";
  for (const std::string& text : texts)
    if (text.empty())
      return "検索文字の欄が未記入です。";
  if (const char* refusal = CheckPatterns(texts, options.mode, warning, size))
    return refusal;
  *strings = texts;
  return nullptr;
}

// The first option or LOCATION that the regular expressions' scan does not
// take: it selects matching lines of files, whole, and reports them alone.
const char* NotWithRegex(const GrepOptions& options, const SearchRequest& request) {
  if (options.invert)
    return "-v";
  if (options.wholeWords)
    return "-w";
  if (options.linesBefore > 0 || options.linesAfter > 0)
    return "-A, -B, -C";
  if (options.maxCount >= 0)
    return "-m";
  if (options.onlyMatching)
    return "-o";
  if (options.column)
    return "--column";
  if (options.color == ColorChoice::Always)
    return "--color";
  if (!request.standardInputPlaces.empty())
    return "-";
  return nullptr;
}

// With -P, refuses what its scan does not take.
bool CheckRegexOptions(const GrepOptions& options, const SearchRequest& request, bool convert,
                       std::string* refusal) {
  const char* const option =
      (options.mode & MODE_REGEX) != 0 ? NotWithRegex(options, request) : nullptr;
  return option == nullptr || Refuse(Say(Message::NotWithRegex, convert, {option}), refusal);
}

// Whether the lines around the selected ones are printed.
bool PrintsContext(const GrepOptions& options) {
  return options.format == HitFormat::Grep && !options.onlyMatching &&
         (options.linesBefore > 0 || options.linesAfter > 0);
}

// The lines that the options select of each file, and where its scan ends.
LineSelection SelectionOf(const GrepOptions& options) {
  LineSelection selection;
  selection.invert = options.invert;
  selection.wholeWords = options.wholeWords;
  selection.passesOthers = PrintsContext(options);
  selection.mostLines = options.maxCount;
  switch (options.format) {
    case HitFormat::FilesWithMatches:
    case HitFormat::FilesWithoutMatch:
    case HitFormat::Quiet:
      // One selected line tells all of the file.
      selection.mostLines = options.maxCount == 0 ? 0 : 1;
      break;
    default:
      break;
  }
  if (selection.passesOthers)
    selection.linesAfterLast = options.linesAfter;
  return selection;
}

}  // namespace

bool MakeGrepRequest(const GrepOptions& options, bool convert, SearchRequest* request,
                     std::string* refusal) {
  std::vector<std::string> texts;
  std::string types;
  if (!ToStringTexts(options, convert, &texts, refusal) ||
      !ToShiftJis(options.types, convert, TerminalToShiftJis, "--types", kFileTypeTextSize, &types,
                  refusal) ||
      !ToPlaces(options.locations, convert, request, refusal) ||
      !CheckRegexOptions(options, *request, convert, refusal))
    return false;
  const char* warning = SplitField(SearchField::FileTypes, types, &request->types);
  char patternWarning[kRegexWarningSize];
  if (warning == nullptr)
    warning =
        SplitStringTexts(options, texts, &request->strings, patternWarning, sizeof patternWarning);
  if (warning != nullptr)
    return RefuseWith(warning, convert, refusal);
  const bool any = options.needed == StringsNeeded::Any ||
                   (options.needed == StringsNeeded::ByKind && !options.patterns.empty());
  request->options = any ? options.mode | MODE_ANY : options.mode & ~MODE_ANY;
  request->detectsEncodings = options.fileEncoding == FileEncodingChoice::Auto;
  request->fixedEncoding = FixedFileEncoding(options.fileEncoding);
  request->threads = options.threads;
  request->selection = SelectionOf(options);
  return true;
}
