/*
 * Checks the two hashes of keyed_hash.h: KeyedHash against published SipHash-2-4 values and under
 * the key it takes by default, and PieceHash for telling nearly equal runs of bytes apart. A
 * KeyedHash is fed by calls of Add and then read by Value, while PieceHash takes its whole run in
 * one call.
 */
#include <gtest/gtest.h>

#include <string>

#include "keyed_hash.h"

namespace {

// The test vectors of SipHash-2-4: the key 00..0F and the messages 00..(n-1).
TEST(KeyedHash, GivesTheValuesOfSipHash24) {
  // The key bytes 00..0F read as two little-endian words, so byte 00 is the lowest byte of key0.
  const uint64_t key0 = 0x0706050403020100u, key1 = 0x0F0E0D0C0B0A0908u;
  unsigned char message[64];
  for (int i = 0; i < 64; ++i)
    message[i] = static_cast<unsigned char>(i);
  struct Vector {
    size_t length;
    uint64_t value;
  };
  const Vector vectors[] = {{0, 0x726FDB47DD0E0E31u},
                            {1, 0x74F839C593DC67FDu},
                            {8, 0x93F5F5799A932462u},
                            {15, 0xA129CA6149BE45E5u},
                            {63, 0x958A324CEB064572u}};
  for (const Vector& v : vectors) {
    KeyedHash whole(key0, key1);
    whole.Add(message, v.length);
    EXPECT_EQ(whole.Value(), v.value) << v.length;
    KeyedHash pieces(key0, key1);  // however the run is split
    // Steps of three put the cuts inside the eight-byte words that SipHash mixes: 8 bytes go in as
    // 3, 3 and 2. Length 0 makes no call of Add at all.
    for (size_t i = 0; i < v.length; i += 3)
      pieces.Add(message + i, std::min<size_t>(3, v.length - i));
    EXPECT_EQ(pieces.Value(), v.value) << v.length;
  }
}

TEST(KeyedHash, TheProcessKeyTellsRunsApart) {
  const std::string a(100, 'a'), b = std::string(99, 'a') + "b";
  KeyedHash first, second, third;
  first.Add(reinterpret_cast<const unsigned char*>(a.data()), a.size());
  second.Add(reinterpret_cast<const unsigned char*>(a.data()), a.size());
  third.Add(reinterpret_cast<const unsigned char*>(b.data()), b.size());
  EXPECT_EQ(first.Value(), second.Value());
  EXPECT_NE(first.Value(), third.Value());
  KeyedHash fixed(0, 0);
  fixed.Add(reinterpret_cast<const unsigned char*>(a.data()), a.size());
  EXPECT_NE(first.Value(), fixed.Value()) << "the process's key is drawn at random";
}

// Pieces of a line: the same bytes give the same value, a byte changed
// anywhere, a byte more or less (even a NUL) another.
TEST(PieceHash, TellsPiecesApart) {
  std::string piece(kMostPieceBytes, 'x');
  // The i / 251 term keeps the bytes from repeating every 256: index 0 gives 0, but index 256
  // gives 1.
  for (size_t i = 0; i < piece.size(); ++i)
    piece[i] = static_cast<char>(i * 7 + i / 251);
  const auto hash = [](const std::string& bytes) {
    return PieceHash(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  };
  const uint64_t whole = hash(piece);
  EXPECT_EQ(hash(piece), whole);
  // Index 40000 needs kMostPieceBytes to be larger than that.
  for (const size_t at : {size_t{0}, size_t{15}, size_t{16}, size_t{40000}, piece.size() - 1}) {
    std::string changed = piece;
    changed[at] = static_cast<char>(changed[at] ^ 1);
    EXPECT_NE(hash(changed), whole) << at;
  }
  EXPECT_NE(hash(piece.substr(0, 100)), hash(piece.substr(0, 101)));
  // The explicit length 4 keeps the NUL, at which a plain literal would end.
  EXPECT_NE(hash("abc"), hash(std::string("abc\0", 4))) << "a NUL more";
  EXPECT_NE(hash(""), hash(std::string(1, '\0')));
}

}  // namespace
