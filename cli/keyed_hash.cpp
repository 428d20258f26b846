/*
 * Hashes bytes under keys drawn at random. Add gathers bytes into words, Compress mixes each word
 * into the four-word state, and Value finishes a copy of that state. PieceHash serves longer runs:
 * it multiplies and sums pairs of words shifted by a key of their own, then puts the sum through a
 * KeyedHash. Both keys are made at first use and then stay fixed, so values can be compared only
 * within one run of the process.
 */
#include "keyed_hash.h"

#include <cstring>
#include <memory>

#include "terminal.h"

namespace {

uint64_t RotateLeft(uint64_t x, int bits) { return x << bits | x >> (64 - bits); }

void SipRound(uint64_t* v) {
  v[0] += v[1];
  v[1] = RotateLeft(v[1], 13) ^ v[0];
  v[0] = RotateLeft(v[0], 32);
  v[2] += v[3];
  v[3] = RotateLeft(v[3], 16) ^ v[2];
  v[0] += v[3];
  v[3] = RotateLeft(v[3], 21) ^ v[0];
  v[2] += v[1];
  v[1] = RotateLeft(v[1], 17) ^ v[2];
  v[2] = RotateLeft(v[2], 32);
}

struct Key {
  Key() { FillRandomBytes(halves, sizeof halves); }
  uint64_t halves[2];
};

const Key& TheKey() {
  static const Key key;
  return key;
}

}  // namespace

KeyedHash::KeyedHash() : KeyedHash(TheKey().halves[0], TheKey().halves[1]) {}

KeyedHash::KeyedHash(uint64_t key0, uint64_t key1) {
  v_[0] = key0 ^ 0x736f6d6570736575u;
  v_[1] = key1 ^ 0x646f72616e646f6du;
  v_[2] = key0 ^ 0x6c7967656e657261u;
  v_[3] = key1 ^ 0x7465646279746573u;
}

// Completes a pending word first, then takes whole words, then leaves the rest in partial_: after
// 3 bytes, a call with 10 fills the word with five of them and leaves five pending.
void KeyedHash::Add(const unsigned char* bytes, size_t size) {
  length_ += size;
  for (; size > 0 && partialCount_ != 0; ++bytes, --size) {
    partial_ |= static_cast<uint64_t>(*bytes) << (8 * partialCount_);
    if (++partialCount_ == 8) {
      Compress(partial_);
      partial_ = 0;
      partialCount_ = 0;
    }
  }
  for (; size >= 8; bytes += 8, size -= 8) {
    uint64_t word = 0;
    for (int i = 0; i < 8; ++i)
      word |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    Compress(word);
  }
  for (; size > 0; ++bytes, --size)
    partial_ |= static_cast<uint64_t>(*bytes) << (8 * partialCount_++);
}

uint64_t KeyedHash::Value() const {
  // Finishing a copy leaves the state as it was, so more bytes can be added after a value is
  // taken.
  KeyedHash last = *this;
  // At most 7 bytes are pending here, so the top byte is free for the length modulo 256.
  last.Compress(last.partial_ | length_ << 56);
  last.v_[2] ^= 0xFF;
  for (int round = 0; round < 4; ++round)
    SipRound(last.v_);
  return last.v_[0] ^ last.v_[1] ^ last.v_[2] ^ last.v_[3];
}

void KeyedHash::Compress(uint64_t word) {
  v_[3] ^= word;
  SipRound(v_);
  SipRound(v_);
  v_[0] ^= word;
}

namespace {

constexpr size_t kPieceWords = kMostPieceBytes / 8;

// The words of NH's key, each the keyed hash of its index.
struct PieceKey {
  PieceKey() {
    for (uint64_t i = 0; i < kPieceWords; ++i) {
      KeyedHash word;
      unsigned char index[8];
      std::memcpy(index, &i, sizeof index);
      word.Add(index, sizeof index);
      words[i] = word.Value();
    }
  }
  uint64_t words[kPieceWords];
};

const PieceKey& ThePieceKey() {
  static const std::unique_ptr<PieceKey> key(new PieceKey);
  return *key;
}

uint64_t WordAt(const unsigned char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

}  // namespace

uint64_t PieceHash(const unsigned char* bytes, size_t size) {
  const uint64_t* const key = ThePieceKey().words;
  unsigned __int128 sum = 0;
  size_t i = 0;
  // Each addition wraps at 64 bits before the product widens to 128. A size above kMostPieceBytes
  // would index past the 8192 words of the key.
  for (; i + 16 <= size; i += 16) {
    const uint64_t k = i / 8;
    sum += static_cast<unsigned __int128>(WordAt(bytes + i) + key[k]) *
           (WordAt(bytes + i + 8) + key[k + 1]);
  }
  if (i < size) {
    // The tail is padded with zeros: 20 bytes make one full pair, then 4 bytes and 12 zeros. The
    // size hashed below tells it from a piece that really ends in those zeros.
    unsigned char last[16] = {};
    std::memcpy(last, bytes + i, size - i);
    const uint64_t k = i / 8;
    sum += static_cast<unsigned __int128>(WordAt(last) + key[k]) * (WordAt(last + 8) + key[k + 1]);
  }
  const uint64_t words[3] = {static_cast<uint64_t>(sum), static_cast<uint64_t>(sum >> 64),
                             static_cast<uint64_t>(size)};
  KeyedHash final;
  final.Add(reinterpret_cast<const unsigned char*>(words), sizeof words);
  return final.Value();
}
