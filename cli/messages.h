#pragma once

#include <initializer_list>
#include <string>

// The program's own texts, in English or in Japanese: the help, the errors
// of the command line and the words of the search, as terminal.h's
// MessagesAreJapanese chooses them at start. The words of the window (its
// warnings, and the job's) keep their Japanese in Japanese and have
// English ones otherwise. Like every text of the program they are
// Shift-JIS until they are written.

// Which language the texts are in; English until chosen.
void ChooseJapaneseMessages(bool japanese);
bool SpeaksJapanese();

enum class Message {
  Usage,
  TryHelp,
  UnknownOption,   // %1 the option
  NeedsValue,      // %1 the option
  NoValueAllowed,  // %1 the option
  FormatValue,
  EncodingValue,
  FileEncodingValue,
  ThreadsValue,  // %1 the most threads
  CountValue,    // %1 the option
  ColorValue,
  NoStrings,
  CannotConvert,          // %1 STRINGS, -e or --types
  TooLong,                // %1 the same, %2 the most bytes
  LocationCannotConvert,  // %1 the LOCATION
  CannotWrite,
  ChangedLine,  // %1 the path, %2 the line's number
  AccessLogHeading,
  NotWithRegex,  // %1 the option or LOCATION
};

// The text of message in the chosen language, with %1, %2, ... replaced by
// arguments, which are put in as they are: converted for the terminal
// with convert set, the text around them is, in the same character set.
std::string Say(Message message, bool convert, std::initializer_list<std::string> arguments = {});

// A text of the window (a field's warning, the job's words) in the chosen
// language.
const char* InChosenLanguage(const char* japanese);
