#pragma once

// The characters of a Shift-JIS file, as the text scanner takes them: one or
// two bytes, a lead byte taking any byte as its trail byte, a half-width
// katakana taking a voicing mark after it.

#include <cstddef>
#include <cstdint>

#include "text/file_encoding.h"
#include "scan/line_scan.h"
#include "text/shift_jis.h"

struct ShiftJisDecoder : LineFeedBytes<ShiftJisDecoder> {
  static constexpr FileEncoding kEncoding = FileEncoding::ShiftJis;

  // A line feed right after a lead byte is its trail byte.
  static constexpr bool kTrailLineFeeds = true;

  // Whether byte i starts a character, given that known <= i starts one:
  // no trail byte, and no voicing mark joined to the katakana before it.
  static bool StartsCharacter(const unsigned char* data, size_t known, size_t i) {
    if (!IsLeadOrSingle(data, known, i))
      return false;
    return i == known || !IsVoicingMark(data[i]) || !IsHalfWidthKatakana(data[i - 1]) ||
           !IsLeadOrSingle(data, known, i - 1);
  }

  // Whether byte i - 1 lies in the lead-byte ranges, known <= i starting a
  // character: then a line feed at i may be a trail byte.
  static bool LeadBefore(const unsigned char* data, size_t known, size_t i) {
    return i > known && IsLeadByte(data[i - 1]);
  }

  // Whether a character begun in the block before waits for its next byte.
  bool IsPending() const { return state != State::Ready; }

  // The pending character with the first byte of this block, whose size
  // is at least 1: *next is the index after it (0 when that byte is a
  // character of its own). Always true: one byte completes it.
  bool FinishPending(const unsigned char* data, size_t /*size*/, size_t* next, int32_t* code) {
    const State before = state;
    state = State::Ready;
    if (before == State::AfterLead) {
      *code = pending + data[0];
      *next = 1;
    } else if (IsVoicingMark(data[0])) {
      *code = pending * 256 + data[0];
      *next = 1;
    } else {
      *code = pending;  // the byte is decoded again on its own
      *next = 0;
    }
    return true;
  }

  // The character at byte *i, which starts one, moving *i past it. False
  // when the block ends inside it: it is kept pending for the next block.
  bool Next(const unsigned char* data, size_t* i, size_t size, int32_t* code) {
    const unsigned char byte = data[*i];
    const bool lead = IsLeadByte(byte);
    if (!lead && !IsHalfWidthKatakana(byte)) {
      *code = byte;
      *i += 1;
    } else if (*i + 1 == size) {
      pending = lead ? byte * 256 : byte;
      state = lead ? State::AfterLead : State::AfterKatakana;
      *i = size;
      return false;
    } else if (lead || IsVoicingMark(data[*i + 1])) {
      *code = byte * 256 + data[*i + 1];
      *i += 2;
    } else {
      *code = byte;  // a katakana without a voicing mark
      *i += 1;
    }
    return true;
  }

  // At the end of the file: a katakana pending is a character of its own;
  // a lead byte without its trail byte is dropped.
  bool FinishFile(int32_t* code) {
    *code = pending;
    const bool katakana = state == State::AfterKatakana;
    state = State::Ready;
    return katakana;
  }

  // Whether byte i is no trail byte, given that known <= i starts a
  // character: lead bytes and trail bytes alternate through a run of bytes
  // in the lead-byte ranges, and a byte outside them is never a lead byte.
  static bool IsLeadOrSingle(const unsigned char* data, size_t known, size_t i) {
    size_t runStart = i;
    while (runStart > known && IsLeadByte(data[runStart - 1]))
      --runStart;
    return (i - runStart) % 2 == 0;
  }

  // Ready for a new character, after a lead byte, and after a half-width
  // katakana that may take a voicing mark.
  enum class State { Ready, AfterLead, AfterKatakana };

  State state = State::Ready;
  int32_t pending = 0;
};
