#include "scan/scanner.h"

bool PrepareSearch(PreparedSearch* search, SearchOptions options, int stringCount,
                   const char* const* strings, const char* const* kindMaps, bool detectsEncodings,
                   FileEncoding fixedEncoding) {
  if ((options & MODE_BINARY) != 0)
    search->binary = NewPreparedBinary(options, stringCount, strings);
  else
    search->text =
        NewPreparedText(options, stringCount, strings, kindMaps, detectsEncodings, fixedEncoding);
  return search->binary != nullptr || search->text != nullptr;
}

void ReleasePreparedSearch(PreparedSearch* search) {
  FreePreparedText(search->text);
  FreePreparedBinary(search->binary);
  *search = PreparedSearch{};
}

void ScanFile(const PreparedSearch& search, const char* path, const ScanReports& reports) {
  if (search.binary != nullptr)
    ScanPreparedBinaryFile(*search.binary, path, reports);
  else
    ScanPreparedTextFile(*search.text, path, reports);
}
