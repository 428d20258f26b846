#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "checked_output.h"
#include "scan/hit_sink.h"
#include "text/jis_chars.h"

// Writes the text of one line at a time, in pieces as they come: the CR of
// a CR LF end is left out, and with convert set the text is converted for
// the terminal a whole character at a time. A line of a UTF-8, UTF-16,
// EUC-JP or ISO-2022-JP file is converted to Shift-JIS first, but for a UTF-8 line on a UTF-8
// terminal, which goes out as it is. Nothing but a bounded piece is held,
// however long the line.
class LineTextWriter {
 public:
  LineTextWriter(CheckedOutput* out, bool convert, bool utf8Terminal)
      : out_(out), convert_(convert), utf8Terminal_(utf8Terminal) {}

  // A line of a file of that encoding.
  void Begin(FileEncoding encoding);
  void Put(const unsigned char* bytes, size_t size);
  void End();

  bool failed() const { return out_->failed(); }

 private:
  void PutText(const unsigned char* bytes, size_t size);
  // Converts a Unicode line's bytes to Shift-JIS and puts them; a
  // character cut at their end waits, unless last is set.
  void PutAsShiftJis(const unsigned char* bytes, size_t size, bool last);
  void Emit(const unsigned char* bytes, size_t size);
  // Converts and writes what waits but its last keep bytes.
  void ConvertWaiting(size_t keep);

  CheckedOutput* out_;
  bool convert_;
  bool utf8Terminal_;
  FileEncoding encoding_ = FileEncoding::ShiftJis;
  bool asItIs_ = false;               // the line's bytes go out unconverted
  std::string unicode_;               // the bytes of a character cut between pieces
  JisMode jisMode_ = JisMode::Ascii;  // where an ISO-2022-JP line's pieces stand
  bool heldCarriageReturn_ = false;
  bool afterLead_ = false;  // the last byte given is a lead byte
  std::string waiting_;     // converting: bytes not converted yet
};

// A 64-bit hash of a run of bytes, the same however the run is split.
class ByteRunHash {
 public:
  void Add(const unsigned char* bytes, size_t size);
  uint64_t Value() const;

 private:
  void Mix(uint64_t word);

  uint64_t state_ = 0;
  uint64_t partial_ = 0;  // the bytes of an unfinished word
  unsigned partialCount_ = 0;
};

// Prints the text of hits' lines from what the scanner holds, while it
// holds the file: the part of a line in the hit's read block from there,
// the part before it from the bytes of the line that the scanner passed,
// kept here up to kCarryLimit; a longer line is read again through the
// scanner's file, checked against a hash of what the scanner passed.
class HitLinePrinter {
 public:
  // Keeps what block holds of the line that starts at lineStart.
  void PassBlock(const ScannedBlock& block, int64_t lineStart);

  // Writes the text of line. false when it could not all be taken as the
  // scanner saw it: the file changed meanwhile, and what was written of it
  // is not the line that matched.
  bool Print(const HitLine& line, LineTextWriter* writer);

  static constexpr size_t kCarryLimit = 1 << 20;

 private:
  bool PrintHead(const HitLine& line, LineTextWriter* writer);
  bool PrintReadAgain(const HitLine& line, int64_t from, LineTextWriter* writer);

  int64_t carryStart_ = -1;  // file offset of the first byte of the line kept
  int64_t carryEnd_ = -1;    // the offset after what was passed of it
  std::string carry_;        // its first bytes, up to kCarryLimit
  ByteRunHash passedHash_;   // the bytes passed after those
  std::vector<unsigned char> readBuffer_;
};
