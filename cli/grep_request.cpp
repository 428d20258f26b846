#include "grep_request.h"

#include <vector>

#include "input/location_text.h"
#include "input/search_fields.h"
#include "platform/buffer_sizes.h"
#include "terminal.h"

namespace {

bool Refuse(const std::string& message, std::string* refusal) {
  *refusal = message;
  return false;
}

// The window's words, for the terminal.
bool RefuseWith(const char* shiftJis, bool convert, std::string* refusal) {
  return Refuse(convert ? ShiftJisToTerminal(shiftJis) : shiftJis, refusal);
}

// Converts a text from the terminal's character set to Shift-JIS.
using TerminalConversion = bool (*)(const std::string& text, std::string* shiftJis);

// The text of a field in Shift-JIS: converted from the terminal's character
// set by toShiftJis when convert is set, and refused when it cannot be
// converted or does not fit the field.
bool ToFieldText(const std::string& argument, bool convert, TerminalConversion toShiftJis,
                 const char* what, int capacity, std::string* field, std::string* refusal) {
  if (!convert) {
    *field = argument;
  } else if (!toShiftJis(argument, field)) {
    return Refuse(std::string(what) + " cannot be converted to Shift-JIS", refusal);
  }
  if (field->size() >= static_cast<size_t>(capacity) || field->find('\0') != std::string::npos)
    return Refuse(std::string(what) + " is longer than " + std::to_string(capacity - 1) + " bytes",
                  refusal);
  return true;
}

// The LOCATIONs in Shift-JIS, each refused in turn when it cannot be
// converted or would not fit the window's location field with those before
// it; none means the current folder.
bool ToPlaces(const std::vector<std::string>& locations, bool convert,
              std::vector<std::string>* places, std::string* refusal) {
  const std::vector<std::string> given =
      locations.empty() ? std::vector<std::string>{"."} : locations;
  size_t fieldLength = 0;
  for (const std::string& argument : given) {
    std::string place = argument;
    if (convert && !TerminalToShiftJis(argument, &place))
      return Refuse("a LOCATION cannot be converted to Shift-JIS: " + argument, refusal);
    if (!AddLocationPlaceLength(&fieldLength, place.size()))
      return RefuseWith(kTooManyPlaces, convert, refusal);
    places->push_back(place);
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

}  // namespace

bool MakeGrepRequest(const GrepOptions& options, bool convert, SearchRequest* request,
                     std::string* refusal) {
  std::string strings, types;
  if (!ToFieldText(options.strings, convert, TerminalStringToShiftJis, "STRINGS", kStringTextSize,
                   &strings, refusal) ||
      !ToFieldText(options.types, convert, TerminalToShiftJis, "--types", kFileTypeTextSize, &types,
                   refusal) ||
      !ToPlaces(options.locations, convert, &request->places, refusal))
    return false;
  const char* warning = SplitField(SearchField::FileTypes, types, &request->types);
  char patternWarning[kRegexWarningSize];
  if (warning == nullptr)
    warning = SplitStrings(strings, options.mode, &request->strings, patternWarning,
                           sizeof patternWarning);
  if (warning != nullptr)
    return RefuseWith(warning, convert, refusal);
  request->options = options.mode;
  request->detectsEncodings = options.fileEncoding == FileEncodingChoice::Auto;
  request->fixedEncoding = FixedFileEncoding(options.fileEncoding);
  request->threads = options.threads;
  return true;
}
