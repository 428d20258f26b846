/*
 * Splits the text of a search field into tokens, or answers with the warning that refuses it. A
 * table indexed by the field gives the buffer size, tokenizer mode and messages; SplitField keeps
 * the table's mode, while SplitSearchStrings replaces it for regular expressions and test-compiles
 * each pattern. The caller's tokens are replaced only after the checks have passed.
 */
#include "input/search_fields.h"

#include <cstdlib>

#include "input/tokenizer.h"
#include "platform/buffer_sizes.h"
#include "regex/regex.h"
#include "scan/scanner.h"

namespace {

// One field: its buffer, how it is split and the words for its failures.
struct FieldRules {
  int textSize;
  int mode;
  const char* empty;
  const char* tooLong;
  const char* malformed;
};

// In the order of SearchField.
constexpr FieldRules kFields[] = {
    {kLocationTextSize, kTokenizePaths, "検索場所の欄が未記入です。", "検索場所の欄が長すぎます。",
     "検索場所の欄に不整合な引用符があります。"},
    {kFileTypeTextSize, kTokenizePaths, "検索対象の欄が未記入です。", "検索対象の欄が長すぎます。",
     "検索対象の欄に不整合な引用符があります。"},
    {kStringTextSize, kTokenizeStrings, "検索文字の欄が未記入です。", "検索文字の欄が長すぎます。",
     "検索文字の欄に不整合な引用符や未定義の￥文字があります。"},
};

constexpr char kTooManyStrings[] = "検索文字が多すぎです。";

const FieldRules& RulesOf(SearchField field) { return kFields[static_cast<int>(field)]; }

}  // namespace

int FieldTextSize(SearchField field) { return RulesOf(field).textSize; }

const char* FieldTooLongWarning(SearchField field) { return RulesOf(field).tooLong; }

namespace {

const char* SplitWithMode(SearchField field, int mode, std::string text,
                          std::vector<std::string>* tokens) {
  const FieldRules& rules = RulesOf(field);
  if (text.empty())
    return rules.empty;
  int count = 0;
  char** list = nullptr;
  // The tokenizer rewrites its input in place, hence the copy taken by value; on failure there is
  // no list to free.
  if (TokenizeField(mode, &text[0], &count, &list) < 0)
    return rules.malformed;
  // The list holds pointers into text, so the tokens are copied out and only the array itself is
  // freed.
  std::vector<std::string> split(list, list + count);
  std::free(list);
  // Blanks alone tokenize successfully into nothing, so emptiness is tested again; a pair of
  // quotes with nothing inside still counts as one token.
  if (split.empty())
    return rules.empty;
  if (field == SearchField::Strings && split.size() > static_cast<size_t>(kMaxSearchStrings))
    return kTooManyStrings;
  *tokens = std::move(split);
  return nullptr;
}

}  // namespace

const char* SplitField(SearchField field, std::string text, std::vector<std::string>* tokens) {
  return SplitWithMode(field, RulesOf(field).mode, std::move(text), tokens);
}

const char* SplitSearchStrings(std::string text, int options, std::vector<std::string>* tokens,
                               char* warning, size_t size) {
  if ((options & MODE_REGEX) == 0)
    return SplitField(SearchField::Strings, std::move(text), tokens);
  // Split as paths, since the strings mode would refuse \d as an undefined escape; the field stays
  // Strings for its warnings and its limit.
  std::vector<std::string> patterns;
  const char* refusal =
      SplitWithMode(SearchField::Strings, kTokenizePaths, std::move(text), &patterns);
  if (refusal != nullptr)
    return refusal;
  for (const std::string& pattern : patterns) {
    RegexError error;
    Regex* regex = CompileRegex(pattern.c_str(), options, &error);
    // Without an error memory ran out, which the search meets again.
    if (regex == nullptr && error.kind != RegexErrorKind::None) {
      FormatRegexError(error, warning, size);
      return warning;
    }
    FreeRegex(regex);
  }
  *tokens = std::move(patterns);
  return nullptr;
}
