/*
 * Turns the command line into a GrepOptions, or into one error message at the first argument that
 * can't be taken. Parser walks the arguments once: TakeLong and TakeShorts look each option up in
 * one table and find its value, Apply sets the options that need none and ApplyValue the others.
 * Two things wait for the end of the walk, since later arguments can change them: the output
 * format, gathered in an OutputChoice, and the operands, whose meaning depends on whether a
 * pattern option was given.
 */
#include "grep_options.h"

#include <cstddef>

#include "messages.h"
#include "terminal.h"

namespace {

// What an option is for.
enum class OptionId {
  Regexp,
  FixedStrings,
  Regex,
  IgnoreCase,
  MatchCase,
  MatchWidth,
  Or,
  And,
  WordRegexp,
  InvertMatch,
  Binary,
  Types,
  Recursive,
  NoSubfolders,
  Text,
  FileEncoding,
  ShowEncoding,
  Format,
  LineNumber,
  Column,
  WithFileName,
  NoFileName,
  OnlyMatching,
  AfterContext,
  BeforeContext,
  Context,
  MaxCount,
  Count,
  FilesWithMatches,
  FilesWithoutMatch,
  Quiet,
  Null,
  Color,
  Encoding,
  Threads,
  Help,
  Version,
};

// Whether an option takes a value; an optional one only after "=".
enum class Takes { Nothing, Value, OptionalValue };

struct OptionEntry {
  char shortName;  // '\0' for none
  // Without the leading "--", which TakeLong cuts off before the lookup.
  const char* longName;
  Takes takes;
  OptionId id;
};

// Spellings with one meaning share an id, as -r and -R or color and colour do. A new entry also
// needs a case in Apply or, if it takes a value, in ApplyValue; without one it would be accepted
// and do nothing.
constexpr OptionEntry kOptions[] = {
    {'e', "regexp", Takes::Value, OptionId::Regexp},
    {'F', "fixed-strings", Takes::Nothing, OptionId::FixedStrings},
    {'P', "regex", Takes::Nothing, OptionId::Regex},
    {'i', "ignore-case", Takes::Nothing, OptionId::IgnoreCase},
    {'s', "match-case", Takes::Nothing, OptionId::MatchCase},
    {'\0', "match-width", Takes::Nothing, OptionId::MatchWidth},
    {'\0', "or", Takes::Nothing, OptionId::Or},
    {'\0', "and", Takes::Nothing, OptionId::And},
    {'w', "word-regexp", Takes::Nothing, OptionId::WordRegexp},
    {'v', "invert-match", Takes::Nothing, OptionId::InvertMatch},
    {'\0', "binary", Takes::Nothing, OptionId::Binary},
    {'g', "types", Takes::Value, OptionId::Types},
    {'r', "recursive", Takes::Nothing, OptionId::Recursive},
    {'R', "dereference-recursive", Takes::Nothing, OptionId::Recursive},
    {'\0', "no-subfolders", Takes::Nothing, OptionId::NoSubfolders},
    {'a', "text", Takes::Nothing, OptionId::Text},
    {'\0', "file-encoding", Takes::Value, OptionId::FileEncoding},
    {'\0', "show-encoding", Takes::Nothing, OptionId::ShowEncoding},
    {'\0', "format", Takes::Value, OptionId::Format},
    {'n', "line-number", Takes::Nothing, OptionId::LineNumber},
    {'\0', "column", Takes::Nothing, OptionId::Column},
    {'H', "with-filename", Takes::Nothing, OptionId::WithFileName},
    {'\0', "no-filename", Takes::Nothing, OptionId::NoFileName},
    {'o', "only-matching", Takes::Nothing, OptionId::OnlyMatching},
    {'A', "after-context", Takes::Value, OptionId::AfterContext},
    {'B', "before-context", Takes::Value, OptionId::BeforeContext},
    {'C', "context", Takes::Value, OptionId::Context},
    {'m', "max-count", Takes::Value, OptionId::MaxCount},
    {'c', "count", Takes::Nothing, OptionId::Count},
    {'l', "files-with-matches", Takes::Nothing, OptionId::FilesWithMatches},
    {'L', "files-without-match", Takes::Nothing, OptionId::FilesWithoutMatch},
    {'q', "quiet", Takes::Nothing, OptionId::Quiet},
    {'\0', "silent", Takes::Nothing, OptionId::Quiet},
    {'Z', "null", Takes::Nothing, OptionId::Null},
    {'\0', "color", Takes::OptionalValue, OptionId::Color},
    {'\0', "colour", Takes::OptionalValue, OptionId::Color},
    {'E', "encoding", Takes::Value, OptionId::Encoding},
    {'j', "threads", Takes::Value, OptionId::Threads},
    {'h', "help", Takes::Nothing, OptionId::Help},
    {'V', "version", Takes::Nothing, OptionId::Version},
};

// name must not be '\0': that would find match-width, the first entry without a short name.
const OptionEntry* ShortOption(char name) {
  for (const OptionEntry& entry : kOptions)
    if (entry.shortName == name)
      return &entry;
  return nullptr;
}

// Only the full name matches. An abbreviation such as "--col" is unknown, unlike with getopt_long.
const OptionEntry* LongOption(const std::string& name) {
  for (const OptionEntry& entry : kOptions)
    if (name == entry.longName)
      return &entry;
  return nullptr;
}

// The words an option with a choice of values takes, and what each chooses.
template <typename Choice>
struct ChoiceWord {
  const char* word;
  Choice choice;
};

// Only these two can be named by --format; the other output formats come from options of their
// own, through OutputChoice.
constexpr ChoiceWord<HitFormat> kFormatWords[] = {{"grep", HitFormat::Grep},
                                                  {"hits", HitFormat::Hits}};
constexpr ChoiceWord<TextEncoding> kEncodingWords[] = {{"auto", TextEncoding::Auto},
                                                       {"sjis", TextEncoding::ShiftJis}};
constexpr ChoiceWord<FileEncodingChoice> kFileEncodingWords[] = {
    {"auto", FileEncodingChoice::Auto},       {"sjis", FileEncodingChoice::ShiftJis},
    {"utf8", FileEncodingChoice::Utf8},       {"utf16le", FileEncodingChoice::Utf16Le},
    {"utf16be", FileEncodingChoice::Utf16Be}, {"eucjp", FileEncodingChoice::EucJp},
    {"jis", FileEncodingChoice::Jis}};
constexpr ChoiceWord<ColorChoice> kColorWords[] = {
    {"auto", ColorChoice::Auto}, {"always", ColorChoice::Always}, {"never", ColorChoice::Never}};

// Sets *choice by the word value; false when it is none of words.
template <typename Choice, size_t kCount>
bool ChooseWord(const std::string& value, const ChoiceWord<Choice> (&words)[kCount],
                Choice* choice) {
  for (const ChoiceWord<Choice>& word : words)
    if (value == word.word) {
      *choice = word.choice;
      return true;
    }
  // *choice keeps its earlier value here.
  return false;
}

// A number of decimal digits only, from 0 up to some 10^18.
bool ParseCount(const std::string& value, int64_t* count) {
  // Eighteen digits at most, leading zeros included, so the largest value, 10^18 - 1, fits into 64
  // bits and stoll can't throw. Signs and blanks are refused too, and on false *count is left
  // alone.
  if (value.empty() || value.size() > 18 ||
      value.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *count = std::stoll(value);
  return true;
}

// A count of threads from 1 to kMostThreads, in decimal digits only.
bool ParseThreads(const std::string& value, int* threads) {
  int64_t count = 0;
  // The limit of four digits keeps the value at 9999 or below, so the cast to int loses nothing.
  // It counts leading zeros: "0008" is 8, but "00008" is refused. "0" passes here and fails the
  // range test below, after *threads has been set.
  if (value.size() > 4 || !ParseCount(value, &count))
    return false;
  *threads = static_cast<int>(count);
  return *threads >= 1 && *threads <= kMostThreads;
}

// The output options that override one another whatever their order:
// -q over -l and -L (the last of them), over -c, over --format.
struct OutputChoice {
  HitFormat format = HitFormat::Grep;
  bool count = false;
  HitFormat files = HitFormat::Grep;  // Grep: neither -l nor -L
  bool quiet = false;

  // Called once, after the last argument. With -q -c -L -l it gives Quiet; without -q,
  // FilesWithMatches, as -l came after -L; with -c alone, Count, whatever --format said.
  HitFormat Resolved() const {
    if (quiet)
      return HitFormat::Quiet;
    if (files != HitFormat::Grep)
      return files;
    return count ? HitFormat::Count : format;
  }
};

// Applies the command line's options one by one.
class Parser {
 public:
  // Both pointers are borrowed and must outlive the parser.
  Parser(GrepOptions* options, std::string* error) : options_(options), error_(error) {}

  // On false *error holds the message, and *options may already carry what earlier arguments set.
  bool Parse(const std::vector<std::string>& arguments);

 private:
  // Takes the argument at *index (and its value from the next one);
  // false when it cannot be taken.
  bool TakeLong(const std::vector<std::string>& arguments, size_t* index);
  bool TakeShorts(const std::vector<std::string>& arguments, size_t* index);
  // written is the option as the user typed it, without its value, for use in messages.
  bool Apply(const OptionEntry& entry, const std::string& written, const std::string& value);
  bool ApplyValue(OptionId id, const std::string& written, const std::string& value);
  bool ApplyCount(const std::string& written, const std::string& value, int64_t* count);
  // Returns false in every case, so that callers can return it directly or put it after ||.
  bool Fail(Message message, std::initializer_list<std::string> arguments = {});

  GrepOptions* options_;
  std::string* error_;
  OutputChoice output_;
  // The arguments that are neither options nor their values, in order. Parse sorts them into
  // strings and locations at the end, because -e may follow them.
  std::vector<std::string> operands_;
};

bool Parser::Fail(Message message, std::initializer_list<std::string> arguments) {
  *error_ = Say(message, !TerminalIsShiftJis(), arguments);
  return false;
}

bool Parser::Parse(const std::vector<std::string>& arguments) {
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // The size test makes an empty argument and a lone "-" operands and also guards the reads of
    // argument[1] below. After "--" everything lands here, so "-- -x" searches for "-x".
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      operands_.push_back(argument);
    } else if (argument == "--") {
      // Tested before the general "--" case, which would look up an empty name and report an
      // unknown option.
      optionsEnded = true;
    } else if (argument[1] == '-') {
      // The index goes by pointer because an option may take the next argument as its value; the
      // loop then goes on after that one.
      if (!TakeLong(arguments, &i))
        return false;
    } else if (!TakeShorts(arguments, &i)) {
      return false;
    }
  }
  // Set before the returns below, so that each successful parse leaves a resolved format.
  options_->format = output_.Resolved();
  // Help and version need no search string. A bad option anywhere on the line has still been
  // reported before this point.
  if (options_->help || options_->version)
    return true;
  // With -e, each operand is a location: "-e foo src" looks for foo in src, as "foo src" does,
  // while "-e foo bar src" has two locations.
  if (!options_->patterns.empty()) {
    options_->locations = operands_;
    return true;
  }
  if (operands_.empty())
    return Fail(Message::NoStrings);
  options_->strings = operands_[0];
  // May be left empty; no location is not an error here.
  options_->locations.assign(operands_.begin() + 1, operands_.end());
  return true;
}

// "--name", "--name=VALUE" or "--name VALUE".
bool Parser::TakeLong(const std::vector<std::string>& arguments, size_t* index) {
  const std::string& argument = arguments[*index];
  // The first "=" divides, so "--regexp=a=b" has the value "a=b". Without one, equals is npos and
  // substr takes the whole argument.
  const size_t equals = argument.find('=');
  const std::string written = argument.substr(0, equals);
  const OptionEntry* entry = LongOption(written.substr(2));
  if (entry == nullptr)
    return Fail(Message::UnknownOption, {written});
  if (equals != std::string::npos) {
    // Even an empty value is refused here, as in "--count=".
    if (entry->takes == Takes::Nothing)
      return Fail(Message::NoValueAllowed, {written});
    // The value may be empty: "--types=" passes "" on.
    return Apply(*entry, written, argument.substr(equals + 1));
  }
  // --color alone is --color=auto, as in grep.
  if (entry->takes != Takes::Value)
    return Apply(*entry, written, entry->takes == Takes::OptionalValue ? "auto" : "");
  // The next argument is taken whatever it looks like, so "--regexp --" searches for "--" and
  // doesn't end the options. The ++ in the call below moves Parse's own index past it.
  if (*index + 1 >= arguments.size())
    return Fail(Message::NeedsValue, {written});
  return Apply(*entry, written, arguments[++*index]);
}

// "-abc", each letter an option, the first that takes a value taking the
// rest of the argument or, when that is empty, the next one.
bool Parser::TakeShorts(const std::vector<std::string>& arguments, size_t* index) {
  const std::string& argument = arguments[*index];
  for (size_t at = 1; at < argument.size(); ++at) {
    const std::string written = std::string("-") + argument[at];
    const OptionEntry* entry = ShortOption(argument[at]);
    if (entry == nullptr)
      return Fail(Message::UnknownOption, {written});
    // No entry with an optional value has a short name, so the empty value passed here only
    // reaches options that take none.
    if (entry->takes != Takes::Value) {
      if (!Apply(*entry, written, ""))
        return false;
      continue;
    }
    // In "-ine foo" the letters i and n are applied and e takes "foo"; in "-A3" the value is "3".
    // An equals sign isn't skipped: "-A=3" gives "=3", which ParseCount refuses.
    if (at + 1 < argument.size())
      return Apply(*entry, written, argument.substr(at + 1));
    if (*index + 1 >= arguments.size())
      return Fail(Message::NeedsValue, {written});
    return Apply(*entry, written, arguments[++*index]);
  }
  return true;
}

// Options are applied in the order of the command line, so of two that set the same thing, such as
// -i and -s or -F and -P, the last one stays. Those kept in output_ follow OutputChoice's order
// instead.
bool Parser::Apply(const OptionEntry& entry, const std::string& written, const std::string& value) {
  GrepOptions& o = *options_;
  switch (entry.id) {
    case OptionId::FixedStrings:
      o.mode &= ~MODE_REGEX;
      break;
    case OptionId::Regex:
      o.mode |= MODE_REGEX;
      break;
    case OptionId::LineNumber:
      break;  // what kestrine-grep always does
    case OptionId::ShowEncoding:
      o.showEncoding = true;
      break;
    case OptionId::IgnoreCase:
      o.mode &= ~MODE_MATCH_CASE;
      break;
    case OptionId::MatchCase:
      o.mode |= MODE_MATCH_CASE;
      break;
    case OptionId::MatchWidth:
      // No option clears this bit again; -i gives up case only.
      o.mode |= MODE_MATCH_WIDTH;
      break;
    case OptionId::Or:
      o.needed = StringsNeeded::Any;
      break;
    case OptionId::And:
      o.needed = StringsNeeded::All;
      break;
    case OptionId::WordRegexp:
      o.wholeWords = true;
      break;
    case OptionId::InvertMatch:
      o.invert = true;
      break;
    case OptionId::Binary:
      o.mode |= MODE_BINARY;
      break;
    case OptionId::Recursive:
      o.mode |= MODE_SUBFOLDERS;
      // Stays true when a later --no-subfolders clears the mode bit, so the two can disagree.
      o.recursiveGiven = true;
      break;
    case OptionId::NoSubfolders:
      o.mode &= ~MODE_SUBFOLDERS;
      break;
    case OptionId::Text:
      o.binaryAsText = true;
      break;
    case OptionId::Column:
      o.column = true;
      break;
    case OptionId::WithFileName:
      o.withFileName = true;
      break;
    case OptionId::NoFileName:
      o.withFileName = false;
      break;
    case OptionId::OnlyMatching:
      o.onlyMatching = true;
      break;
    case OptionId::Count:
      // Only noted, as -l, -L or -q may still override it.
      output_.count = true;
      break;
    case OptionId::FilesWithMatches:
    case OptionId::FilesWithoutMatch:
      output_.files = entry.id == OptionId::FilesWithMatches ? HitFormat::FilesWithMatches
                                                             : HitFormat::FilesWithoutMatch;
      break;
    case OptionId::Quiet:
      output_.quiet = true;
      break;
    case OptionId::Null:
      o.nullAfterName = true;
      break;
    case OptionId::Help:
      o.help = true;
      break;
    case OptionId::Version:
      o.version = true;
      break;
    default:
      // The ids left over are those of the options that take a value.
      return ApplyValue(entry.id, written, value);
  }
  return true;
}

bool Parser::ApplyValue(OptionId id, const std::string& written, const std::string& value) {
  GrepOptions& o = *options_;
  switch (id) {
    case OptionId::Regexp:
      // Each -e adds a pattern, in the order given, whereas a repeated --types replaces the
      // earlier one.
      o.patterns.push_back(value);
      return true;
    case OptionId::Types:
      o.types = value;
      return true;
    case OptionId::FileEncoding:
      // Fail runs only when the word is unknown, and its false becomes the result.
      return ChooseWord(value, kFileEncodingWords, &o.fileEncoding) ||
             Fail(Message::FileEncodingValue);
    case OptionId::Format:
      // Goes to output_ and not to the options, since -c, -l, -L and -q override it even when they
      // come earlier.
      return ChooseWord(value, kFormatWords, &output_.format) || Fail(Message::FormatValue);
    case OptionId::Encoding:
      return ChooseWord(value, kEncodingWords, &o.encoding) || Fail(Message::EncodingValue);
    case OptionId::Threads:
      // The message names the upper limit, so it follows kMostThreads when that changes.
      return ParseThreads(value, &o.threads) ||
             Fail(Message::ThreadsValue, {std::to_string(kMostThreads)});
    case OptionId::Color:
      return ChooseWord(value, kColorWords, &o.color) || Fail(Message::ColorValue);
    case OptionId::AfterContext:
      return ApplyCount(written, value, &o.linesAfter);
    case OptionId::BeforeContext:
      return ApplyCount(written, value, &o.linesBefore);
    case OptionId::Context:
      // Sets both sides, and a later -A or -B changes one of them: "-C 3 -A 1" gives three lines
      // before and one after, but "-A 1 -C 3" gives three on both sides.
      if (!ApplyCount(written, value, &o.linesAfter))
        return false;
      o.linesBefore = o.linesAfter;
      return true;
    case OptionId::MaxCount:
      return ApplyCount(written, value, &o.maxCount);
    default:
      return true;
  }
}

// The message names the option as typed, because several options share this check.
bool Parser::ApplyCount(const std::string& written, const std::string& value, int64_t* count) {
  return ParseCount(value, count) || Fail(Message::CountValue, {written});
}

}  // namespace

// A parser serves one command line: its operands and output choice start empty and aren't reset by
// Parse.
bool ParseGrepOptions(const std::vector<std::string>& arguments, GrepOptions* options,
                      std::string* error) {
  return Parser(options, error).Parse(arguments);
}
