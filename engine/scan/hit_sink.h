#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "text/file_encoding.h"
#include "platform/files.h"

// One matching line. The texts are lent: displayName lies inside fullPath,
// which belongs to the caller; a sink that keeps them copies them.
struct Hit {
  const char* displayName;  // the file name of the path
  int64_t lineNumber;       // counting from 1
  const char* fullPath;     // the path exactly as passed to the scanner
  int64_t previewOffset;    // start of the line two above the hit; 0 on lines 1 and 2
  DetectedEncoding encoding = {FileEncoding::ShiftJis, 0};  // how the file was read
};

// A read block of the file being scanned, lent while the sink is called
// with it, and the open file it came from. A sink that reads the file puts
// its position back at offset + size, where the scanner reads on.
struct ScannedBlock {
  FileHandle file;
  const unsigned char* bytes;
  uint32_t size;
  int64_t offset;  // file offset of bytes[0]
};

// A hit's line as the scanner has it: bytes [start, end) of the file in its
// encoding, the line feed left out. Its end lies in block; the bytes
// before block.offset were in the blocks passed before it. At the end of
// the file the block is empty and at the file's end.
struct HitLine {
  int64_t start;
  int64_t end;
  ScannedBlock block;
  FileEncoding encoding;
};

// The end of one file's scan, after its last report.
struct ScannedFile {
  const char* fullPath;  // as for its hits
  // The scan read what its selection asked for: the whole file, or the
  // lines up to its limit (line_selection.h). false when a stop or a failed
  // read cut it short.
  bool complete;
};

// Where a printer of a scanner thread writes: the text of the hits of the
// file being scanned.
struct PrintedText {
  // May wait while the text so far takes its turn.
  virtual void Append(const char* bytes, size_t size) = 0;

 protected:
  ~PrintedText() = default;
};

// Prints hits as text on a scanner thread of the pool, so that a sink that
// prints them needs only write out each file's text in walk order.
struct HitTextPrinter {
  virtual ~HitTextPrinter() = default;
  // The hit, with the scanner's view of its line (nullptr when it gave none);
  // false when the text printed for the line is not the line that matched.
  virtual bool Print(const Hit& hit, const HitLine* line) = 0;
  virtual void PassBlock(const ScannedBlock& block, int64_t lineStart) = 0;
  // As the sink's PassLine, false as Print; and as its EndFile.
  virtual bool PassLine(const Hit& /*hit*/, const HitLine& /*line*/) { return true; }
  virtual void EndFile(const ScannedFile& /*file*/) {}
};

// Where the scanners report. The search job binds one to its run (SearchRun).
struct HitSink {
  virtual void AddHit(const Hit& hit) = 0;
  // The path about to be searched.
  virtual void ShowSearchStatus(const char* path) = 0;
  // For a sink that prints the text of each hit's line: the hit with the
  // scanner's view of its line.
  virtual void AddHitWithLine(const Hit& hit, const HitLine& /*line*/) { AddHit(hit); }
  // The scanner leaves block for the next one, the current line going on
  // from lineStart.
  virtual void PassBlock(const ScannedBlock& /*block*/, int64_t /*lineStart*/) {}
  // With LineSelection::passesOthers: a line that the search did not
  // select, with the scanner's view of it, numbered as a hit would be.
  virtual void PassLine(const Hit& /*hit*/, const HitLine& /*line*/) {}
  // A file whose scan began (it was opened) has ended.
  virtual void EndFile(const ScannedFile& /*file*/) {}

  // For a sink that prints hits as text: a printer for one scanner thread,
  // writing to text; nullptr when the sink takes the hits themselves.
  virtual HitTextPrinter* NewThreadPrinter(PrintedText* /*text*/) { return nullptr; }
  // What a thread printer made of hits in path, in walk order; changedLine
  // is the first line whose text is not the line that matched, or -1.
  virtual void AddPrintedHits(const char* /*path*/, const std::string& /*text*/,
                              int64_t /*changedLine*/) {}

 protected:
  ~HitSink() = default;
};
