/*
 * Routes each operation of a search to the one scanner chosen at preparation. PrepareSearch fills
 * a single pointer of PreparedSearch, and the scan, selection and matcher calls choose by which
 * pointer is set, without reading the options again. Preparation must succeed before a scan, and
 * release comes after the last use.
 */
#include "scan/scanner.h"

bool PrepareSearch(PreparedSearch* search, SearchOptions options, int stringCount,
                   const char* const* strings, const char* const* kindMaps, bool detectsEncodings,
                   FileEncoding fixedEncoding) {
  // MODE_REGEX is tested first: with MODE_BINARY also set, only the pattern scanner is made, and
  // it receives both flags in options.
  if ((options & MODE_REGEX) != 0) {
    RegexError error;
    int failed = 0;
    search->regex = NewPreparedRegex(options, stringCount, strings, detectsEncodings, fixedEncoding,
                                     &error, &failed);
    return search->regex != nullptr;
  }
  if ((options & MODE_BINARY) != 0)
    search->binary = NewPreparedBinary(options, stringCount, strings);
  else
    search->text =
        NewPreparedText(options, stringCount, strings, kindMaps, detectsEncodings, fixedEncoding);
  // The branch not taken leaves its pointer as it was, so search must come in with null pointers:
  // a stale one would make a failed allocation look like success.
  return search->binary != nullptr || search->text != nullptr;
}

// The reset to nullptr leaves the struct ready for another PrepareSearch.
void ReleasePreparedSearch(PreparedSearch* search) {
  FreePreparedText(search->text);
  FreePreparedBinary(search->binary);
  FreePreparedRegex(search->regex);
  *search = PreparedSearch{};
}

void ScanFile(const PreparedSearch& search, const char* path, const ScanReports& reports) {
  if (search.regex != nullptr)
    ScanPreparedRegexFile(*search.regex, path, reports);
  else if (search.binary != nullptr)
    ScanPreparedBinaryFile(*search.binary, path, reports);
  else
    ScanPreparedTextFile(*search.text, path, reports);
}

void ScanStandardInput(const PreparedSearch& search, const char* name, const ScanReports& reports) {
  if (search.binary != nullptr)
    ScanPreparedBinaryInput(*search.binary, name, reports);
  else if (search.text != nullptr)
    ScanPreparedTextInput(*search.text, name, reports);
}

void SelectLines(PreparedSearch* search, const LineSelection& selection) {
  if (search->binary != nullptr)
    SelectBinaryLines(search->binary, selection);
  else if (search->text != nullptr)
    SelectTextLines(search->text, selection);
}

LineMatcher* NewLineMatcher(const PreparedSearch& search) {
  if (search.binary != nullptr)
    return NewBinaryLineMatcher(*search.binary);
  return search.text != nullptr ? NewTextLineMatcher(*search.text) : nullptr;
}
