/*
 * Turns the bytes of matched lines into output text, and recovers the part of a line that lies
 * before the scanner's current block. HitLinePrinter collects passed bytes in a HeldLine, as a
 * head and then hashed pieces, and later hands them with the block's own part to a consumer, in
 * file order. When that consumer is a LineTextWriter, the bytes go through stages: conversion to
 * Shift-JIS, escaping of line feeds, holding back a CR, and conversion for the terminal. Each
 * stage may hold a few bytes until the next piece, so a line needs Begin, then its pieces, then
 * End.
 */
#include "line_text.h"

#include <algorithm>
#include <cstring>

#include "keyed_hash.h"
#include "platform/files.h"
#include "terminal.h"
#include "text/shift_jis.h"
#include "text/unicode_text.h"

namespace {

// Converted text goes out in pieces of about this size.
constexpr size_t kConvertPiece = 16 * 1024;
// A line read again is read in blocks of this size at most.
constexpr uint32_t kReadAgainBlock = 64 * 1024;

// The escape of a byte of the text: \xHH with two upper-case hex digits.
std::string EscapeOf(unsigned char byte) {
  static const char kHex[] = "0123456789ABCDEF";
  return {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
}

// Standard input cannot be read again: its lines are kept whole.
size_t KeptLimitOf(FileHandle file) {
  return file == StandardInputHandle() ? SIZE_MAX : HitLinePrinter::kCarryLimit;
}

}  // namespace

void LineTextWriter::WriteLine(FileEncoding encoding, const unsigned char* bytes, size_t size) {
  // Shift-JIS as it is, without a line feed inside: most lines.
  if (!convert_ && encoding == FileEncoding::ShiftJis &&
      (size == 0 || std::memchr(bytes, '\n', size) == nullptr)) {
    // Drops one CR at most, as End does on the slower path.
    if (size > 0 && bytes[size - 1] == '\r')
      --size;
    out_->Write(reinterpret_cast<const char*>(bytes), size);
    return;
  }
  Begin(encoding);
  Put(bytes, size);
  End();
}

void LineTextWriter::Begin(FileEncoding encoding) {
  encoding_ = encoding;
  // Shift-JIS goes out unchanged when nothing is converted, UTF-8 only when converting for a UTF-8
  // terminal. UTF-8 without convert still becomes Shift-JIS, which Emit then writes directly.
  asItIs_ = encoding == FileEncoding::ShiftJis
                ? !convert_
                : encoding == FileEncoding::Utf8 && convert_ && utf8Terminal_;
  unicode_.clear();
  jisMode_ = JisMode::Ascii;
  heldCarriageReturn_ = false;
  heldLead_ = -1;
  afterLead_ = false;
  waiting_.clear();
}

void LineTextWriter::Put(const unsigned char* bytes, size_t size) {
  if (encoding_ == FileEncoding::ShiftJis || asItIs_)
    PutText(bytes, size);
  else
    PutAsShiftJis(bytes, size, false);
}

void LineTextWriter::PutAsShiftJis(const unsigned char* bytes, size_t size, bool last) {
  if (size != 0)
    unicode_.append(reinterpret_cast<const char*>(bytes), size);
  // The result gets as much room as the input, so a converter must not write more bytes than it is
  // given. What it does not take stays in unicode_ and leads the next piece.
  std::string converted(unicode_.size(), '\0');
  size_t taken = 0;
  const auto* data = reinterpret_cast<const unsigned char*>(unicode_.data());
  if (encoding_ == FileEncoding::Iso2022Jp)
    converted.resize(
        ConvertJisToShiftJis(data, unicode_.size(), !last, &jisMode_, &converted[0], &taken));
  else
    converted.resize(
        ConvertToShiftJis(encoding_, data, unicode_.size(), !last, &converted[0], &taken));
  unicode_.erase(0, taken);
  PutText(reinterpret_cast<const unsigned char*>(converted.data()), converted.size());
}

// Every 0x0A inside a line's text follows its lead byte: the scanner ends
// the line at any other. Both are written as escapes.
void LineTextWriter::PutText(const unsigned char* bytes, size_t size) {
  if (size == 0)
    return;
  if (heldLead_ >= 0) {
    const auto lead = static_cast<unsigned char>(heldLead_);
    heldLead_ = -1;
    if (bytes[0] == '\n') {
      const std::string escaped = EscapeOf(lead) + EscapeOf('\n');
      PutLineFeedFree(reinterpret_cast<const unsigned char*>(escaped.data()), escaped.size());
      ++bytes;
      --size;
    } else {
      PutLineFeedFree(&lead, 1);
    }
  }
  while (size > 0) {
    const auto* lineFeed = static_cast<const unsigned char*>(std::memchr(bytes, '\n', size));
    if (lineFeed == nullptr)
      break;
    // For the bytes 41 83 0A 42, before is 2 and plain is 1: A goes out as it is, then \x83\x0A,
    // and B is left for the next round.
    const size_t before = static_cast<size_t>(lineFeed - bytes);
    const size_t plain = before > 0 ? before - 1 : 0;
    PutLineFeedFree(bytes, plain);
    const std::string escaped = (before > 0 ? EscapeOf(bytes[before - 1]) : "") + EscapeOf('\n');
    PutLineFeedFree(reinterpret_cast<const unsigned char*>(escaped.data()), escaped.size());
    bytes += before + 1;
    size -= before + 1;
  }
  // This byte may be a trail byte that falls in the lead range. Holding it does no harm, since it
  // is written unchanged unless a line feed comes next.
  if (size > 0 && IsLeadByte(bytes[size - 1])) {
    heldLead_ = bytes[size - 1];
    --size;
  }
  PutLineFeedFree(bytes, size);
}

void LineTextWriter::PutLineFeedFree(const unsigned char* bytes, size_t size) {
  if (size == 0)
    return;
  if (heldCarriageReturn_) {
    // More text follows the held CR, so it did not end the line. Of two CRs in a row, the first is
    // written here and the second is held.
    const unsigned char carriageReturn = '\r';
    Emit(&carriageReturn, 1);
  }
  // A CR is held back until it is known not to end the line.
  heldCarriageReturn_ = bytes[size - 1] == '\r';
  Emit(bytes, heldCarriageReturn_ ? size - 1 : size);
}

void LineTextWriter::PutHeld(bool keepsCarriageReturn) {
  // The lead byte goes first because a CR held with it came before it in the text: PutLineFeedFree
  // writes that CR, then the lead byte, and clears the flag.
  if (heldLead_ >= 0) {
    const auto lead = static_cast<unsigned char>(heldLead_);
    heldLead_ = -1;
    PutLineFeedFree(&lead, 1);
  }
  if (heldCarriageReturn_ && keepsCarriageReturn) {
    const unsigned char carriageReturn = '\r';
    Emit(&carriageReturn, 1);
  }
  heldCarriageReturn_ = false;
}

void LineTextWriter::Mark(const std::string& markup) {
  // Held bytes come before the markup in the text, so they are written ahead of it, a CR included.
  // Bytes of a cut character in unicode_ stay there and come out after the markup.
  PutHeld(true);
  if (convert_)
    ConvertWaiting(0);
  out_->Write(markup);
}

void LineTextWriter::End(bool keepsCarriageReturn) {
  // The stages are emptied in the order the text passes them, since each may hand its last bytes
  // to the next.
  if (!unicode_.empty())
    PutAsShiftJis(nullptr, 0, true);
  PutHeld(keepsCarriageReturn);
  if (convert_)
    ConvertWaiting(0);
}

void LineTextWriter::Emit(const unsigned char* bytes, size_t size) {
  if (!convert_ || asItIs_) {
    out_->Write(reinterpret_cast<const char*>(bytes), size);
    return;
  }
  // Tracks character boundaries across calls: in 83 83 the second byte is a trail byte, so nothing
  // has to wait, though it looks like a lead byte.
  for (size_t i = 0; i < size; ++i)
    afterLead_ = !afterLead_ && IsLeadByte(bytes[i]);
  waiting_.append(reinterpret_cast<const char*>(bytes), size);
  if (waiting_.size() >= kConvertPiece)
    ConvertWaiting(afterLead_ ? 1 : 0);  // a lead byte waits for its trail byte
}

void LineTextWriter::ConvertWaiting(size_t keep) {
  const size_t length = waiting_.size() - keep;
  if (length == 0)
    return;
  if (IsAsciiText(std::string_view(waiting_.data(), length)))
    out_->Write(waiting_.data(), length);
  else if (keep == 0)
    out_->Write(ShiftJisToTerminal(waiting_));
  else
    out_->Write(ShiftJisToTerminal(waiting_.substr(0, length)));
  waiting_.erase(0, length);
}

void HeldLine::Restart(int64_t at) {
  start = end = at;
  head.clear();
  pieces.clear();
}

void HeldLine::Append(const unsigned char* bytes, size_t size, size_t limit) {
  // Once a piece exists, head takes no more, so head and pieces stay contiguous. With 1,000 bytes
  // of room, 100,000 bytes put 1,000 in head and make pieces of 65,536 and 33,464.
  const size_t room = pieces.empty() && head.size() < limit ? limit - head.size() : 0;
  const size_t kept = std::min(size, room);
  head.append(reinterpret_cast<const char*>(bytes), kept);
  end += static_cast<int64_t>(kept);
  for (size_t at = kept; at < size;) {
    const size_t piece = std::min(size - at, kMostPieceBytes);
    pieces.push_back({end, static_cast<uint32_t>(piece), PieceHash(bytes + at, piece)});
    end += static_cast<int64_t>(piece);
    at += piece;
  }
}

// Extends the kept line if the block continues it exactly, else starts again at lineStart. With a
// block at 65536 of 65536 bytes and a line starting at 130000, its last 1,072 bytes are kept. A
// line that began before the block without its earlier bytes kept is marked unusable.
void HitLinePrinter::PassBlock(const ScannedBlock& block, int64_t lineStart) {
  // A new file or a new line starts over.
  if (block.offset == 0 || lineStart != current_.start || current_.end != block.offset)
    current_.Restart(lineStart);
  const int64_t blockEnd = block.offset + block.size;
  if (current_.end < block.offset || current_.end > blockEnd) {
    current_.Restart(-1);  // not a line of this block: left unusable
    return;
  }
  current_.Append(block.bytes + (current_.end - block.offset),
                  static_cast<size_t>(blockEnd - current_.end), KeptLimitOf(block.file));
}

// Offsets alone identify the kept line, so they must not outlast the file.
void HitLinePrinter::EndFile() { current_.Restart(-1); }

bool HitLinePrinter::Print(const HitLine& line, LineTextWriter* writer) {
  writer->Begin(line.encoding);
  const bool intact = ForEachPiece(line, [writer](const unsigned char* bytes, size_t size) {
    writer->Put(bytes, size);
    return !writer->failed();
  });
  writer->End();
  return intact;
}

bool HitLinePrinter::ForEachPiece(const HitLine& line, const PieceConsumer& consumer) {
  if (line.start < line.block.offset) {
    // The kept bytes must start with the line and reach exactly to the block, or the text would
    // have a gap.
    if (current_.start != line.start || current_.end != line.block.offset)
      return false;
    // Tells a consumer that wants no more from a failed read: the first still returns true, but
    // the block's part must not follow.
    bool wanted = true;
    const bool intact = ForEachHeldPiece(
        current_, line.block.file, line.block.offset + line.block.size,
        [&](const unsigned char* bytes, size_t size) { return wanted = consumer(bytes, size); });
    if (!intact || !wanted)
      return intact;
  }
  // For a line from 65000 to 70000 and a block at 65536, 536 bytes came from current_ and 4,464
  // come from here.
  const int64_t from = std::max(line.start, line.block.offset);
  if (line.end > from)
    consumer(line.block.bytes + (from - line.block.offset), static_cast<size_t>(line.end - from));
  return true;
}

void HitLinePrinter::Hold(const HitLine& line, HeldLine* held) const {
  held->Restart(line.start);
  held->encoding = line.encoding;
  if (line.start < line.block.offset) {
    if (current_.start != line.start || current_.end != line.block.offset) {
      held->Restart(-1);
      return;
    }
    // Copied, because current_ moves on with the scanner while held is still needed. Append then
    // goes on filling head, or adds pieces if there are some already.
    held->head = current_.head;
    held->pieces = current_.pieces;
    held->end = current_.end;
  }
  const int64_t from = std::max(line.start, line.block.offset);
  if (line.end > from)
    held->Append(line.block.bytes + (from - line.block.offset),
                 static_cast<size_t>(line.end - from), KeptLimitOf(line.block.file));
}

bool HitLinePrinter::ForEachHeldPiece(const HeldLine& held, FileHandle file, int64_t resumeAt,
                                      const PieceConsumer& consumer) {
  if (held.start < 0)
    return false;
  // A consumer that stops within the head leaves the file position untouched; only GiveRead moves
  // it.
  if (!held.head.empty() &&
      !consumer(reinterpret_cast<const unsigned char*>(held.head.data()), held.head.size()))
    return true;
  return held.pieces.empty() || GiveRead(held, file, resumeAt, consumer);
}

// The pieces after the head, read again through the file: each given once
// its bytes are confirmed.
bool HitLinePrinter::GiveRead(const HeldLine& held, FileHandle file, int64_t resumeAt,
                              const PieceConsumer& consumer) {
  readBuffer_.resize(kReadAgainBlock);
  // One seek is enough, since the pieces follow each other without gaps.
  bool intact = SeekFile(file, held.pieces.front().offset) == 0;
  for (const PassedPiece& piece : held.pieces) {
    if (!intact)
      break;
    readBuffer_.resize(std::max<size_t>(readBuffer_.size(), piece.size));
    uint32_t filled = 0;
    // A read may return less than asked, so it repeats until the piece is full. At the end of the
    // file or on an error the piece stays short and counts as changed.
    for (uint32_t got = 1; got != 0 && filled < piece.size; filled += got)
      if (ReadFromFile(file, readBuffer_.data() + filled, piece.size - filled, &got) != 0)
        break;
    intact = filled == piece.size && PieceHash(readBuffer_.data(), filled) == piece.hash;
    if (intact && !consumer(readBuffer_.data(), filled))
      break;
  }
  // Done after a failure or an early stop as well, because the scanner reads on through this same
  // handle. If it fails, the result is false even though all pieces were given.
  const bool resumed = SeekFile(file, resumeAt) == 0;
  return intact && resumed;
}
