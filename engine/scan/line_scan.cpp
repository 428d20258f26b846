#include "scan/line_scan.h"

#include <cstring>

#include "platform/paths.h"
#include "scan/reader.h"

namespace {

uint32_t BitsForStrings(int stringCount) {
  return stringCount >= 32 ? 0xFFFFFFFFu : (1u << stringCount) - 1;
}

}  // namespace

FileHandle BeginLineScan(LineScan* scan, SearchOptions options, const char* path, int stringCount,
                         const ScanReports& reports, bool* knownEmpty) {
  reports.sink->ShowSearchStatus(path);
  ResetReader();
  bool excluded = false;
  const FileHandle file =
      OpenFileUnlessExcluded(path, reports.run->ExcludedFile(), &excluded, knownEmpty);
  if (excluded)
    return kNoFile;
  *scan = LineScan{path,
                   FileNameOfPath(path),
                   &reports,
                   options,
                   BitsForStrings(stringCount),
                   0,
                   1,
                   0,
                   0,
                   0,
                   0,
                   ScannedBlock{file, nullptr, 0, 0},
                   false,
                   FileEncoding::ShiftJis};
  if (file == kNoFile)
    reports.log->Append(path);
  return file;
}

bool JudgeLine(const LineScan& scan) {
  if (!IsLineDecided(scan))
    return false;
  // Within the file the line ends at the line feed just taken: the unit
  // 0x000A in UTF-16.
  const bool utf16 =
      scan.encoding == FileEncoding::Utf16Le || scan.encoding == FileEncoding::Utf16Be;
  const int64_t end = scan.atEnd ? scan.block.offset : scan.bytesConsumed - (utf16 ? 2 : 1);
  scan.reports->sink->AddHitWithLine(Hit{scan.displayName,
                                         scan.lineNumber,
                                         scan.path,
                                         scan.lineStartTwoAbove,
                                         {scan.encoding, scan.markSize}},
                                     HitLine{scan.lineStart, end, scan.block, scan.encoding});
  scan.reports->run->NoteFound();
  return true;
}

bool EndLine(LineScan* scan) {
  const bool reported = JudgeLine(*scan);
  StartNextLine(scan, scan->bytesConsumed);
  scan->foundBits = 0;
  return reported;
}

void PassLines(LineScan* scan, int64_t offset, uint64_t lineFeeds, const size_t* after) {
  scan->lineNumber += static_cast<int64_t>(lineFeeds);
  if (lineFeeds == 1) {
    scan->lineStartTwoAbove = scan->previousLineStart;
    scan->previousLineStart = scan->lineStart;
  } else if (lineFeeds == 2) {
    scan->lineStartTwoAbove = scan->lineStart;
    scan->previousLineStart = offset + static_cast<int64_t>(after[1]);
  } else {
    scan->lineStartTwoAbove = offset + static_cast<int64_t>(after[2]);
    scan->previousLineStart = offset + static_cast<int64_t>(after[1]);
  }
  scan->lineStart = offset + static_cast<int64_t>(after[0]);
}

bool OpenLines(OpenedLines* opened, SearchOptions options, const char* path, int stringCount,
               const ScanReports& reports) {
  bool knownEmpty = false;
  opened->file = BeginLineScan(&opened->lines, options, path, stringCount, reports, &knownEmpty);
  if (opened->file == kNoFile)
    return false;
  opened->data = nullptr;
  opened->size = 0;
  // An empty file reads as its end at once: no call for that.
  opened->result = knownEmpty ? 0 : TakeReadBlock(opened->file, &opened->data, &opened->size);
  return true;
}

void ClearPreparedLines(PreparedLines* lines) {
  ClearPairFilter(&lines->filter);
  lines->everyLineBits = 0;
  lines->crossesLines = false;
  lines->keyed = false;
  ClearPairFilter(&lines->keys);
  std::memset(lines->resetBytes, 0, sizeof lines->resetBytes);
}

void FailLineScan(const LineScan& scan, FileHandle file) {
  scan.reports->log->Append(scan.path);
  CloseFile(file);
}
