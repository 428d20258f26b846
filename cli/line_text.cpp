#include "line_text.h"

#include <algorithm>
#include <cstring>

#include "text/shift_jis.h"
#include "terminal.h"
#include "text/unicode_text.h"

namespace {

// Converted text goes out in pieces of about this size.
constexpr size_t kConvertPiece = 16 * 1024;
// A line read again is read in blocks of this size.
constexpr uint32_t kReadAgainBlock = 64 * 1024;

}  // namespace

void LineTextWriter::Begin(FileEncoding encoding) {
  encoding_ = encoding;
  asItIs_ = encoding == FileEncoding::ShiftJis
                ? !convert_
                : encoding == FileEncoding::Utf8 && convert_ && utf8Terminal_;
  unicode_.clear();
  jisMode_ = JisMode::Ascii;
  heldCarriageReturn_ = false;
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

void LineTextWriter::PutText(const unsigned char* bytes, size_t size) {
  if (size == 0)
    return;
  if (heldCarriageReturn_) {
    const unsigned char carriageReturn = '\r';
    Emit(&carriageReturn, 1);
  }
  // A CR is held back until it is known not to end the line.
  heldCarriageReturn_ = bytes[size - 1] == '\r';
  Emit(bytes, heldCarriageReturn_ ? size - 1 : size);
}

void LineTextWriter::End() {
  if (!unicode_.empty())
    PutAsShiftJis(nullptr, 0, true);
  if (convert_)
    ConvertWaiting(0);
}

void LineTextWriter::Emit(const unsigned char* bytes, size_t size) {
  if (!convert_ || asItIs_) {
    out_->Write(reinterpret_cast<const char*>(bytes), size);
    return;
  }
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

void ByteRunHash::Add(const unsigned char* bytes, size_t size) {
  for (; size > 0 && partialCount_ != 0; ++bytes, --size) {
    partial_ |= static_cast<uint64_t>(*bytes) << (8 * partialCount_);
    if (++partialCount_ == 8) {
      Mix(partial_);
      partial_ = 0;
      partialCount_ = 0;
    }
  }
  for (; size >= 8; bytes += 8, size -= 8) {
    uint64_t word = 0;
    for (int i = 0; i < 8; ++i)
      word |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    Mix(word);
  }
  for (; size > 0; ++bytes, --size)
    partial_ |= static_cast<uint64_t>(*bytes) << (8 * partialCount_++);
}

uint64_t ByteRunHash::Value() const {
  ByteRunHash last = *this;
  last.Mix(partial_ ^ (static_cast<uint64_t>(partialCount_) << 61));
  return last.state_;
}

void ByteRunHash::Mix(uint64_t word) {
  state_ = (state_ ^ word) * 0x9E3779B97F4A7C15u;
  state_ ^= state_ >> 29;
}

void HitLinePrinter::PassBlock(const ScannedBlock& block, int64_t lineStart) {
  // A new file or a new line starts over.
  if (block.offset == 0 || lineStart != carryStart_ || carryEnd_ != block.offset) {
    carryStart_ = lineStart;
    carryEnd_ = lineStart;
    carry_.clear();
    passedHash_ = ByteRunHash();
  }
  const int64_t blockEnd = block.offset + block.size;
  if (carryEnd_ < block.offset || carryEnd_ > blockEnd)
    return;  // not a line of this block: left unusable
  const unsigned char* bytes = block.bytes + (carryEnd_ - block.offset);
  const size_t count = static_cast<size_t>(blockEnd - carryEnd_);
  const size_t kept = std::min(count, kCarryLimit - carry_.size());
  carry_.append(reinterpret_cast<const char*>(bytes), kept);
  passedHash_.Add(bytes + kept, count - kept);
  carryEnd_ = blockEnd;
}

bool HitLinePrinter::Print(const HitLine& line, LineTextWriter* writer) {
  writer->Begin(line.encoding);
  bool intact = true;
  if (line.start < line.block.offset)
    intact = PrintHead(line, writer);
  const int64_t from = std::max(line.start, line.block.offset);
  if (intact && line.end > from)
    writer->Put(line.block.bytes + (from - line.block.offset),
                static_cast<size_t>(line.end - from));
  writer->End();
  return intact;
}

// The part of the line before its block, which the scanner passed.
bool HitLinePrinter::PrintHead(const HitLine& line, LineTextWriter* writer) {
  if (carryStart_ != line.start || carryEnd_ != line.block.offset)
    return false;
  writer->Put(reinterpret_cast<const unsigned char*>(carry_.data()), carry_.size());
  const int64_t carried = line.start + static_cast<int64_t>(carry_.size());
  return carried == line.block.offset || PrintReadAgain(line, carried, writer);
}

// Bytes from..block.offset, read again through the scanner's file, which is
// then left where the scanner reads on.
bool HitLinePrinter::PrintReadAgain(const HitLine& line, int64_t from, LineTextWriter* writer) {
  const FileHandle file = line.block.file;
  readBuffer_.resize(kReadAgainBlock);
  ByteRunHash hash;
  bool intact = SeekFile(file, from) == 0;
  for (int64_t at = from; intact && at < line.block.offset && !writer->failed();) {
    const auto wanted =
        static_cast<uint32_t>(std::min<int64_t>(kReadAgainBlock, line.block.offset - at));
    uint32_t got = 0;
    intact = ReadFromFile(file, readBuffer_.data(), wanted, &got) == 0 && got != 0;
    hash.Add(readBuffer_.data(), got);
    writer->Put(readBuffer_.data(), got);
    at += got;
  }
  intact = intact && (writer->failed() || hash.Value() == passedHash_.Value());
  const bool resumed = SeekFile(file, line.block.offset + line.block.size) == 0;
  return intact && resumed;
}
