#include "scan/scanner.h"

bool PrepareSearch(PreparedSearch* search, SearchOptions options, int stringCount,
                   const char* const* strings, const char* const* kindMaps, bool detectsEncodings) {
  if ((options & MODE_BINARY) != 0)
    search->binary = NewPreparedBinary(options, stringCount, strings);
  else
    search->text = NewPreparedText(options, stringCount, strings, kindMaps, detectsEncodings);
  return search->binary != nullptr || search->text != nullptr;
}

void ReleasePreparedSearch(PreparedSearch* search) {
  FreePreparedText(search->text);
  FreePreparedBinary(search->binary);
  *search = PreparedSearch{};
}

void ScanFile(const PreparedSearch& search, const char* path) {
  if (search.binary != nullptr)
    ScanPreparedBinaryFile(*search.binary, path);
  else
    ScanPreparedTextFile(*search.text, path);
}

void ScanStandardInput(const PreparedSearch& search, const char* name) {
  if (search.binary != nullptr)
    ScanPreparedBinaryInput(*search.binary, name);
  else
    ScanPreparedTextInput(*search.text, name);
}

void SelectLines(PreparedSearch* search, const LineSelection& selection) {
  if (search->binary != nullptr)
    SelectBinaryLines(search->binary, selection);
  else
    SelectTextLines(search->text, selection);
}

LineMatcher* NewLineMatcher(const PreparedSearch& search) {
  return search.binary != nullptr ? NewBinaryLineMatcher(*search.binary)
                                  : NewTextLineMatcher(*search.text);
}
