/*
 * Opens a file or standard input for a line scan, keeps its line numbers and line starts, and ends
 * the scan. Opening fills a LineScan and takes the first read block. Each line feed then goes
 * through EndLine to JudgeLine, which decides whether the sink gets the line, while runs of lines
 * without a find go through PassLines unjudged. Found bits belong to the current line alone, so
 * they are cleared once it is judged.
 */
#include "scan/line_scan.h"

#include <cstring>

#include "platform/paths.h"
#include "scan/reader.h"

namespace {

uint32_t BitsForStrings(int stringCount) {
  // Shifting a 32-bit value by 32 is undefined, hence the separate case; three strings give binary
  // 111.
  return stringCount >= 32 ? 0xFFFFFFFFu : (1u << stringCount) - 1;
}

// Packs the arguments of one open behind a void pointer, so that the descriptor retry can repeat
// the same call.
struct ScannedFileOpen {
  const char* path;
  const FileIdentity* excludedFile;
  bool* excluded;
  bool* knownEmpty;

  static FileHandle Open(void* context) {
    const auto* open = static_cast<const ScannedFileOpen*>(context);
    return OpenFileUnlessExcluded(open->path, open->excludedFile, open->excluded, open->knownEmpty);
  }
};

// Opens path for the scan. On a pool an open that finds the process out of
// descriptors is tried again once another scanner has closed its file.
FileHandle OpenScannedFile(const char* path, const ScanReports& reports, bool* excluded,
                           bool* knownEmpty) {
  ScannedFileOpen open{path, reports.run->ExcludedFile(), excluded, knownEmpty};
  const FileHandle file = ScannedFileOpen::Open(&open);
  if (file != kNoFile || reports.descriptors == nullptr ||
      GetLastErrorValue() != kErrorTooManyOpenFiles)
    return file;
  return reports.descriptors->Retry(ScannedFileOpen::Open, &open);
}

// What every line scan of file starts from: line 1 at its first byte.
void StartLineScan(LineScan* scan, SearchOptions options, const char* path, int stringCount,
                   const ScanReports& reports, FileHandle file) {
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
}

constexpr LineSelection kEveryMatchingLine{};

}  // namespace

FileHandle BeginLineScan(LineScan* scan, SearchOptions options, const char* path, int stringCount,
                         const ScanReports& reports, bool* knownEmpty) {
  reports.sink->ShowSearchStatus(path);
  ResetReader();
  bool excluded = false;
  const FileHandle file = OpenScannedFile(path, reports, &excluded, knownEmpty);
  // Leaves before *scan is filled in, so a caller must not use it after kNoFile here.
  if (excluded)
    return kNoFile;
  StartLineScan(scan, options, path, stringCount, reports, file);
  if (file == kNoFile)
    reports.log->Append(path);
  return file;
}

bool JudgeLine(LineScan& scan) {
  const LineSelection& selection = scan.selection != nullptr ? *scan.selection : kEveryMatchingLine;
  // Counted without the current line: with a limit of 2, the second selected line is still
  // reported and the third finds the limit met.
  const bool limitMet = scan.selectedLines == selection.mostLines;
  const bool selected = !limitMet && IsLineDecided(scan) != selection.invert;
  // Once the limit is met even a matching line counts as another line, passed on only while
  // linesAfterLimit lasts.
  if (!selected && (!selection.passesOthers || (limitMet && scan.linesAfterLimit == 0)))
    return false;
  // Within the file the line ends at the line feed just taken: the unit
  // 0x000A in UTF-16.
  const bool utf16 =
      scan.encoding == FileEncoding::Utf16Le || scan.encoding == FileEncoding::Utf16Be;
  // A line feed at offset 9 leaves bytesConsumed at 10 and the end at 9; in UTF-16 the unit at 8
  // and 9 gives 10 - 2 = 8. At the end of the file there is no line feed to take off.
  const int64_t end = scan.atEnd ? scan.block.offset : scan.bytesConsumed - (utf16 ? 2 : 1);
  const Hit hit{scan.displayName,
                scan.lineNumber,
                scan.path,
                scan.lineStartTwoAbove,
                {scan.encoding, scan.markSize}};
  const HitLine line{scan.lineStart, end, scan.block, scan.encoding};
  if (!selected) {
    // Only lines after the limit use up the count; those passed on earlier leave it alone.
    scan.linesAfterLimit -= limitMet ? 1 : 0;
    scan.reports->sink->PassLine(hit, line);
    return true;
  }
  scan.reports->sink->AddHitWithLine(hit, line);
  scan.reports->run->NoteFound();
  ++scan.selectedLines;
  return true;
}

bool EndLine(LineScan* scan) {
  // Judging comes first because it reads the line start and found bits that the next steps
  // replace.
  const bool reported = JudgeLine(*scan);
  StartNextLine(scan, scan->bytesConsumed);
  scan->foundBits = 0;
  return reported;
}

// Needs at least one line feed. With lineStart 100, offset 0 and two line feeds whose next bytes
// are 120 and 150, after is {150, 120}, and the three starts become 100, 120 and 150.
void PassLines(LineScan* scan, int64_t offset, uint64_t lineFeeds, const size_t* after) {
  scan->lineNumber += static_cast<int64_t>(lineFeeds);
  if (lineFeeds == 1) {
    scan->lineStartTwoAbove = scan->previousLineStart;
    scan->previousLineStart = scan->lineStart;
  } else if (lineFeeds == 2) {
    scan->lineStartTwoAbove = scan->lineStart;
    scan->previousLineStart = offset + static_cast<int64_t>(after[1]);
  } else {
    // With three or more line feeds all three starts lie in this block, so none of the old ones
    // survives.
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
  EndLineScan(scan, file, false);
}

void EndLineScan(const LineScan& scan, FileHandle file, bool complete) {
  if (scan.closesFile)
    CloseFile(file);
  scan.reports->sink->EndFile(ScannedFile{scan.path, complete});
}

void OpenStandardInputLines(OpenedLines* opened, SearchOptions options, const char* name,
                            int stringCount, const ScanReports& reports, bool fillsFirstBlock) {
  reports.sink->ShowSearchStatus(name);
  ResetReader();
  opened->file = StandardInputHandle();
  StartLineScan(&opened->lines, options, name, stringCount, reports, opened->file);
  // Must follow StartLineScan, which overwrites the whole LineScan and so sets this back to true;
  // EndLineScan would then close standard input.
  opened->lines.closesFile = false;
  opened->data = nullptr;
  opened->size = 0;
  // A failed read is not handled here: the result of -1 reaches ScanOpenedLines, which logs the
  // name and ends the scan.
  opened->result = fillsFirstBlock ? FillReadBlock(opened->file, &opened->data, &opened->size)
                                   : TakeReadBlock(opened->file, &opened->data, &opened->size);
}
