#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "checked_output.h"
#include "grep_options.h"
#include "line_text.h"
#include "scan/hit_sink.h"
#include "scan/line_matcher.h"
#include "scan/scanner.h"

// Shift-JIS name or path escaped (escaped_name.h), and converted for the
// terminal with convert set.
std::string EscapedForTerminal(const char* shiftJis, bool convert);

// What every printer of a search prints and how; read-only while it runs.
struct PrintSettings {
  HitFormat format = HitFormat::Grep;
  bool convert = false;
  bool utf8Terminal = false;
  bool withFileName = true;
  bool column = false;
  bool onlyMatching = false;
  bool nullAfterName = false;
  bool colors = false;
  // A file with a NUL in its first read block prints "Binary file PATH
  // matches" instead of its lines.
  bool binaryMessages = true;
  bool showEncoding = false;  // each line names its file's encoding
  int64_t linesBefore = 0;    // of context, with the grep format
  int64_t linesAfter = 0;
  // The search, for the spans of the strings in the lines printed: with
  // colors, -o and --column; nullptr without.
  const PreparedSearch* spans = nullptr;
  // Set at the first selected line of any printer.
  std::atomic<bool>* selected = nullptr;
  // The search, stopped at the first selected line with HitFormat::Quiet.
  SearchRun* run = nullptr;

  bool PrintsContext() const {
    return format == HitFormat::Grep && !onlyMatching && (linesBefore > 0 || linesAfter > 0);
  }
  // The line between two groups of lines with their context.
  std::string GroupSeparator() const;
};

// Prints what a scanner reports of its files, in the format of settings,
// to one output: the text of each line from the scanner's view of it, the
// printed forms of a file's path and name made once for its hits, the
// lines of context around the selected ones, and at the end of each file
// its count or its path. Nothing is allocated per hit once the buffers
// have grown, and a hit goes straight into the output's buffer.
class HitPrinter {
 public:
  // groupsBefore tells whether a group of lines was printed before this
  // printer's first, and is set by it; nullptr (a printer of a scanner
  // thread, whose output another puts in order) prints the separator
  // before each file's first group, which that one drops at the start.
  HitPrinter(const PrintSettings& settings, CheckedOutput* out, bool* groupsBefore = nullptr);

  // A selected line; false when the text printed is not the line that
  // matched, or a line of its context.
  bool Print(const Hit& hit, const HitLine* line);
  // A line not selected, for the context.
  bool PassLine(const Hit& hit, const HitLine& line);
  void PassBlock(const ScannedBlock& block, int64_t lineStart);
  // Prints a file's count or path, and forgets the file.
  void EndFile(const ScannedFile& file);

 private:
  // What is printed of a line: the one being scanned, or one kept.
  struct LineSource {
    const HitLine* line;
    const HeldLine* held;
    FileHandle file;
    int64_t resumeAt;
    int64_t start;
    FileEncoding encoding;
  };

  void PrintInOtherFormat(const Hit& hit);
  void DecideBinary(const HitLine& line);
  void TellBinaryFile(const Hit& hit);
  bool PrintGrep(const Hit& hit, const HitLine& line);
  bool PrintBefore(const Hit& hit, FileHandle file, int64_t resumeAt);
  void Keep(const Hit& hit, const HitLine& line);
  bool PrintLine(const Hit& hit, const LineSource& source, char separator, bool selected);
  bool PrintMatches(const Hit& hit, const LineSource& source);
  bool FirstMatchAt(const LineSource& source, int64_t* start);
  bool WriteText(const LineSource& source);
  bool WriteMarkedText(const LineSource& source);
  void WriteMarked(int64_t upTo);
  bool ForEachPiece(const LineSource& source, const PieceConsumer& consumer);
  void WritePrefix(const Hit& hit, char separator, int64_t column);
  void WriteEncodingName(const Hit& hit);
  void WriteEncodingField(const Hit& hit, char separator);
  void WritePathRecord(const char* path);
  void WriteColored(const std::string& text, const char* color);
  void WriteSeparator(char separator);
  void TakeFileOf(const char* fullPath, const char* displayName);
  void WriteNumber(int64_t number);
  void WriteLineNumber(int64_t number);

  const PrintSettings& settings_;
  CheckedOutput* out_;
  bool* groupsBefore_;
  bool plainPrefix_;  // PATH:LINE: without colours or a NUL
  bool plainLines_;   // and the line after it, whole, with no context
  LineTextWriter lineWriter_;
  HitLinePrinter linePrinter_;
  std::unique_ptr<LineMatcher> matcher_;
  // The file of the last hit: its path as the scanner gave it, the printed
  // form of its path, and in the hits format the fields around the line
  // number: the printed name and a tab, a tab, the printed path and a tab.
  std::string hitPath_;
  std::string printedPath_;
  std::string nameField_;
  std::string pathField_;

  // The file being scanned: whether its first block was passed before a
  // selected line, whether that block holds a 0x00 byte or a 0x0000 unit as
  // UTF-16 reads it, whether the file is binary (-1 until a selected line
  // tells its encoding) and was said to be.
  bool firstBlockGone_ = false;
  bool nulByte_ = false;
  bool nulUnit_ = false;
  int binaryFile_ = -1;
  bool binaryTold_ = false;
  int64_t selectedLines_ = 0;
  int64_t lastPrinted_ = 0;             // the number of the last line printed of it
  int64_t afterLeft_ = 0;               // the lines of context still to print after one
  std::vector<HeldLine> before_;        // the lines kept for the context before
  std::vector<int64_t> beforeNumbers_;  // their numbers
  size_t beforeFirst_ = 0;              // the oldest of them
  size_t beforeCount_ = 0;

  // The line being marked: its bytes from heldStart_ not written yet, its
  // matches and the next of them, written up to written_.
  std::string heldText_;
  int64_t heldStart_ = 0;
  int64_t written_ = 0;
  std::vector<MatchSpan> spans_;
  size_t nextSpan_ = 0;
  bool inSpan_ = false;
};
