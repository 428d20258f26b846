#pragma once

#include <cstdint>
#include <string>

#include "checked_output.h"
#include "grep_options.h"
#include "scan/hit_sink.h"
#include "line_text.h"

// Shift-JIS name or path escaped (escaped_name.h), and converted for the
// terminal with convert set.
std::string EscapedForTerminal(const char* shiftJis, bool convert);

// Prints hits, in the grep or the hits format, to one output: the text of a
// hit's line from the scanner's view of it, and the printed forms of a
// file's path and name made once for its hits. Nothing is allocated per
// hit once the buffers have grown, and a hit goes straight into the
// output's buffer.
class HitPrinter {
 public:
  // With showEncoding each hit names its file's encoding.
  HitPrinter(HitFormat format, bool convert, CheckedOutput* out, bool showEncoding = false);

  // false when the text printed for the line is not the line that matched.
  bool Print(const Hit& hit, const HitLine* line);
  void PassBlock(const ScannedBlock& block, int64_t lineStart);

  // With the count format: hits more matching lines of the file at path,
  // which come after those of the files before it. Each file's count is
  // printed when the next file's hits come, the last one by FinishCount.
  void Count(const char* path, int64_t hits);
  void FinishCount();

 private:
  // Makes the printed forms of the hit's path and name current.
  void TakeFileOf(const Hit& hit);
  void WriteNumber(int64_t number);

  HitFormat format_;
  bool convert_;
  bool showEncoding_;
  CheckedOutput* out_;
  LineTextWriter lineWriter_;
  HitLinePrinter linePrinter_;
  // The file of the last hit: its path as the scanner gave it, the printed
  // form of its path, and in the hits format the fields around the line
  // number: the printed name and a tab, a tab, the printed path and a tab.
  std::string hitPath_;
  std::string printedPath_;
  std::string nameField_;
  std::string pathField_;
  // With the count format, the matching lines so far of the file of the
  // last hit.
  int64_t counted_ = 0;
};
