#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "checked_output.h"
#include "scan/hit_sink.h"
#include "text/jis_chars.h"

// Writes the text of one line at a time, in pieces as they come: the CR of
// a CR LF end is left out, and with convert set the text is converted for
// the terminal a whole character at a time. A line of a UTF-8, UTF-16,
// EUC-JP or ISO-2022-JP file is converted to Shift-JIS first, but for a
// UTF-8 line on a UTF-8 terminal, which goes out as it is. A 0x0A inside
// the text, the trail byte of a Shift-JIS lead byte, is written \x0A and
// its lead byte \xHH, so that no text breaks a record of the output.
// Nothing but a bounded piece is held, however long the line.
class LineTextWriter {
 public:
  LineTextWriter(CheckedOutput* out, bool convert, bool utf8Terminal)
      : out_(out), convert_(convert), utf8Terminal_(utf8Terminal) {}

  // A whole line of a file of that encoding, in one piece.
  void WriteLine(FileEncoding encoding, const unsigned char* bytes, size_t size);

  // A line of a file of that encoding.
  void Begin(FileEncoding encoding);
  void Put(const unsigned char* bytes, size_t size);
  // Writes markup (terminal escapes) between the text's characters.
  void Mark(const std::string& markup);
  // The end of the text; with keepsCarriageReturn a CR at its end is part
  // of it (a match printed alone), else it is the line end's.
  void End(bool keepsCarriageReturn = false);

  bool failed() const { return out_->failed(); }

 private:
  void PutText(const unsigned char* bytes, size_t size);
  void PutLineFeedFree(const unsigned char* bytes, size_t size);
  // Converts a Unicode line's bytes to Shift-JIS and puts them; a
  // character cut at their end waits, unless last is set.
  void PutAsShiftJis(const unsigned char* bytes, size_t size, bool last);
  void Emit(const unsigned char* bytes, size_t size);
  // Writes the held lead byte and CR; with the CR, when keepsCarriageReturn.
  void PutHeld(bool keepsCarriageReturn);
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
  // A byte of the lead ranges at the end of the text given so far, held:
  // a 0x0A after it would be its trail byte.
  int heldLead_ = -1;
  bool afterLead_ = false;  // the last byte given is a lead byte
  std::string waiting_;     // converting: bytes not converted yet
};

// A piece of a line that the scanner passed and that is not kept: where it
// lies and a keyed hash of its bytes, against which a read again is
// checked before any of it is written.
struct PassedPiece {
  int64_t offset;
  uint32_t size;
  uint64_t hash;
};

// The bytes of a line kept after the scanner passed them: its first bytes,
// up to a limit, then the pieces after them.
struct HeldLine {
  int64_t start = -1;  // the file offset of its first byte; -1 when not kept
  int64_t end = -1;    // the offset after what is kept
  std::string head;
  std::vector<PassedPiece> pieces;
  FileEncoding encoding = FileEncoding::ShiftJis;

  void Restart(int64_t at);
  // Keeps the bytes at offset end, in head while it holds less than limit.
  void Append(const unsigned char* bytes, size_t size, size_t limit);
};

// Takes the next piece of a line's bytes; false when no more is wanted.
using PieceConsumer = std::function<bool(const unsigned char* bytes, size_t size)>;

// Gives the text of hits' lines from what the scanner holds, while it holds
// the file: the part of a line in the hit's read block from there, the part
// before it from the bytes of the line that the scanner passed, kept here
// up to kCarryLimit; a longer line is read again through the scanner's
// file, piece by piece, each checked against the keyed hash of what the
// scanner passed before a byte of it is given. Standard input, which
// cannot be read again, is kept whole. Lines passed for the context are
// kept in HeldLines, the same way.
class HitLinePrinter {
 public:
  // Keeps what block holds of the line that starts at lineStart.
  void PassBlock(const ScannedBlock& block, int64_t lineStart);
  // The file's scan ended: nothing of it is kept.
  void EndFile();

  // Writes the text of line. false when it could not all be taken as the
  // scanner saw it: the file changed meanwhile, and what was written of it
  // is not the whole line that matched.
  bool Print(const HitLine& line, LineTextWriter* writer);

  // Gives consumer the bytes of line, in order, each piece confirmed; false
  // when a piece could not be, which is not given. The consumer may stop
  // the pieces by returning false.
  bool ForEachPiece(const HitLine& line, const PieceConsumer& consumer);

  // Keeps line in *held, to be given while its file is scanned.
  void Hold(const HitLine& line, HeldLine* held) const;
  // Gives held's bytes as ForEachPiece does, reading through file, which is
  // then left at resumeAt, where the scanner reads on.
  bool ForEachHeldPiece(const HeldLine& held, FileHandle file, int64_t resumeAt,
                        const PieceConsumer& consumer);

  static constexpr size_t kCarryLimit = 1 << 20;

 private:
  bool GiveRead(const HeldLine& held, FileHandle file, int64_t resumeAt,
                const PieceConsumer& consumer);

  HeldLine current_;  // the line that the last block passed goes on with
  std::vector<unsigned char> readBuffer_;
};
