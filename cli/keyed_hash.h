#pragma once

#include <cstddef>
#include <cstdint>

// SipHash-2-4 of a run of bytes, the same however the run is split, under
// a key that is drawn at random once for the process: whoever writes a
// file cannot make another run of bytes give the hash of the one the
// scanner saw.
class KeyedHash {
 public:
  KeyedHash();
  // Under a key of one's own.
  KeyedHash(uint64_t key0, uint64_t key1);
  void Add(const unsigned char* bytes, size_t size);
  uint64_t Value() const;

 private:
  void Compress(uint64_t word);

  uint64_t v_[4];
  uint64_t partial_ = 0;  // the bytes of an unfinished word
  unsigned partialCount_ = 0;
  uint64_t length_ = 0;
};

// A keyed hash of a piece of a line, of at most kMostPieceBytes bytes, at
// several GB/s: NH, the universal hash of UMAC, over 64-bit words under a
// key of one word for each word of the piece, drawn at random for the
// process, its 128-bit sum and the piece's length then hashed by
// KeyedHash. Two different pieces give the same value with a probability
// of about 2^-64, whatever their writer chose, as long as the key is not
// known.
constexpr size_t kMostPieceBytes = 64 * 1024;
uint64_t PieceHash(const unsigned char* bytes, size_t size);
