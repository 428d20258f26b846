#include "scan/jis_detection.h"

#include <cstdint>
#include <cstring>

#include "filter/filter_avx2.h"
#include "text/jis_chars.h"
#include "text/shift_jis.h"
#include "text/shift_jis_unicode.h"

namespace {}  // namespace

bool HoldsJisEscape(const unsigned char* data, size_t size) {
  for (const void* at = std::memchr(data, 0x1B, size); at != nullptr;) {
    const size_t i = static_cast<size_t>(static_cast<const unsigned char*>(at) - data);
    if (size - i >= 3) {
      const unsigned char a = data[i + 1];
      const unsigned char b = data[i + 2];
      if ((a == '$' && (b == 'B' || b == '@')) || (a == '(' && (b == 'J' || b == 'I')))
        return true;
    }
    at = i + 1 < size ? std::memchr(data + i + 1, 0x1B, size - i - 1) : nullptr;
  }
  return false;
}

namespace {

// The bytes read as Shift-JIS: how many half-width katakana and how many
// double-byte characters.
struct ShiftJisReading {
  size_t katakana = 0;
  size_t doubles = 0;
};

// Counts the bytes read as Shift-JIS.
void CountShiftJisReading(const unsigned char* data, size_t size, ShiftJisReading* reading) {
  for (size_t i = 0; i < size; ++i) {
    if (IsLeadByte(data[i])) {
      ++reading->doubles;
      ++i;
    } else if (data[i] >= 0xA1 && data[i] <= 0xDF) {
      ++reading->katakana;
    }
  }
}

// What the pairs of EUC-JP text passed so far hold; and, read as
// Shift-JIS, at least as many bytes as begin a double-byte character,
// and the bytes that are half-width katakana unless a lead before takes
// them.
struct EucJpPairs {
  size_t pairs = 0;
  size_t kana = 0;  // of the rows of punctuation, hiragana and katakana
  size_t shiftJisLeads = 0;
  size_t katakanaBytes = 0;
};

// Counts the lead bytes and the katakana bytes of Shift-JIS from i on.
void CountShiftJisBytes(const unsigned char* data, size_t size, size_t i, EucJpPairs* found) {
  for (; i < size; ++i) {
    found->shiftJisLeads += IsLeadByte(data[i]);
    found->katakanaBytes += data[i] >= 0xA1 && data[i] <= 0xDF;
  }
}

// The lead bytes of the rows of Japanese text itself: punctuation,
// hiragana and katakana.
constexpr unsigned kKanaRows[] = {0xA1, 0xA4, 0xA5};

bool IsKanaRow(unsigned char lead) {
  return lead == kKanaRows[0] || lead == kKanaRows[1] || lead == kKanaRows[2];
}

// Whether the pair of lead and trail is a character of code page 932.
bool IsCodePagePair(const ShiftJisTables& tables, unsigned char lead, unsigned char trail) {
  return tables.toUnicode[ShiftJisOfJis(lead - 0x80u, trail - 0x80u)] != kNoForm;
}

// From i, a character start, to the end: whether data is well-formed
// EUC-JP of code page characters, as IsEucJpText takes it, counting its
// pairs.
bool IsEucJpFrom(const unsigned char* data, size_t size, size_t i, bool moreFollows,
                 EucJpPairs* found) {
  const ShiftJisTables& tables = TheShiftJisTables();
  while (i < size) {
    const unsigned char b = data[i];
    if (b < 0x80) {
      // ASCII eight bytes at a time.
      uint64_t word;
      while (i + 8 <= size && (std::memcpy(&word, data + i, sizeof word), true) &&
             (word & 0x8080808080808080u) == 0)
        i += 8;
      if (i < size && data[i] < 0x80)
        ++i;
      continue;
    }
    if (b != 0x8E && b != 0x8F && !IsEucByte(b))
      return false;
    const size_t length = b == 0x8F ? 3 : 2;
    if (size - i < length) {
      for (size_t k = i + 1; k < size; ++k)
        if (!IsEucByte(data[k]))
          return false;
      return moreFollows;  // cut by the end of the sample
    }
    for (size_t k = 1; k < length; ++k)
      if (!IsEucByte(data[i + k]))
        return false;
    if (b == 0x8E && data[i + 1] > 0xDF)
      return false;
    if (IsEucByte(b)) {
      if (!IsCodePagePair(tables, b, data[i + 1]))
        return false;
      ++found->pairs;
      found->kana += IsKanaRow(b);
    }
    i += length;
  }
  return true;
}

#if KESTRINE_HAS_AVX2_PATH

#define KESTRINE_AVX2_POPCNT __attribute__((target("avx2,popcnt")))

constexpr uint64_t kEvenBytes = 0x5555555555555555u;

// The lead bytes of the runs of bytes in runs that take the byte after
// them: a run's first byte and every second one after it, each run
// beginning at a character start.
uint64_t LeadsOfRuns(uint64_t runs) {
  const uint64_t starts = runs & ~(runs << 1);
  // Adding a run's first bit clears the run: those that begin at an even byte.
  const uint64_t evenRuns = runs & ~(runs + (starts & kEvenBytes));
  return (evenRuns & kEvenBytes) | (runs & ~evenRuns & ~kEvenBytes);
}

// The highest trail byte of a lead byte's row whose cells up to it are
// each a code page character and those after it none; 0 for a row of
// any other kind.
unsigned char RowLimit(const ShiftJisTables& tables, unsigned char lead) {
  unsigned char trail = 0xA1;
  while (trail <= 0xFE && IsCodePagePair(tables, lead, trail))
    ++trail;
  for (unsigned char rest = trail; rest <= 0xFE; ++rest)
    if (IsCodePagePair(tables, lead, rest))
      return 0;
  return static_cast<unsigned char>(trail - 1);
}

// What the blocks know of the rows by their lead bytes, as nibble tables:
// in bits 0-5 of low and high, the rows whose every cell is a code page
// character (one bit for each high nibble 0xA-0xF); in bit 7, the rows of
// punctuation, hiragana and katakana; and the limits of the rows 0xA1-0xAF
// whose cells up to a limit are characters (the kana), by the low nibble.
constexpr unsigned char kKanaRowBit = 0x80;
constexpr unsigned char kFullRowBits = 0x3F;

struct EucJpRows {
  unsigned char low[16];
  unsigned char high[16];
  unsigned char firstLimits[16];
  uint64_t cells[94][2];  // one bit for each cell that is a character, by its trail
};

// Whether lead, a pair byte, and trail are a character; a trail that is
// no pair byte (that of a block's last lead, not checked yet) none.
bool IsCharacterCell(const EucJpRows& rows, unsigned char lead, unsigned char trail) {
  const unsigned cell = trail - 0xA1u;
  return cell < 94 && (rows.cells[lead - 0xA1u][cell >> 6] >> (cell & 63) & 1) != 0;
}

const EucJpRows& TheEucJpRows() {
  static const EucJpRows rows = [] {
    const ShiftJisTables& tables = TheShiftJisTables();
    EucJpRows built{};
    for (unsigned lead = 0xA1; lead <= 0xFE; ++lead) {
      const unsigned char limit = RowLimit(tables, static_cast<unsigned char>(lead));
      for (unsigned cell = 0; cell < 94; ++cell)
        if (IsCodePagePair(tables, static_cast<unsigned char>(lead),
                           static_cast<unsigned char>(0xA1 + cell)))
          built.cells[lead - 0xA1][cell >> 6] |= uint64_t{1} << (cell & 63);
      const auto bucket = static_cast<unsigned char>(1u << ((lead >> 4) - 0xA));
      built.high[lead >> 4] = bucket;
      if (limit == 0xFE)
        built.low[lead & 0xF] |= bucket;
      else if (lead < 0xB0)
        built.firstLimits[lead & 0xF] = limit;
    }
    built.high[0xA] |= kKanaRowBit;
    for (const unsigned kana : kKanaRows)
      built.low[kana & 0xF] |= kKanaRowBit;
    return built;
  }();
  return rows;
}

// EucJpRows in registers.
struct EucJpRowVectors {
  __m256i low, high, firstLimits;
};

KESTRINE_AVX2 EucJpRowVectors LoadEucJpRows(const EucJpRows& rows) {
  return {BroadcastNibbleTable(rows.low), BroadcastNibbleTable(rows.high),
          BroadcastNibbleTable(rows.firstLimits)};
}

// One bit a byte of the 64 bytes at a place, for the EUC-JP check.
struct EucJpClasses {
  uint64_t unusual;       // not ASCII, 0xA1-0xFE or 0x8E
  uint64_t pairBytes;     // 0xA1-0xFE
  uint64_t katakanaSets;  // 0x8E
  uint64_t fromE0;        // 0xE0-0xFF or ASCII
  uint64_t kanaRows;      // 0xA1, 0xA4, 0xA5
  uint64_t partRows;      // a lead of a row not all characters
  uint64_t withinLimits;  // the byte after it within the limit of a row 0xA1-0xAF
};

KESTRINE_AVX2 uint64_t MaskOf(__m256i bytes, int lane) {
  return uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(bytes))} << (32 * lane);
}

KESTRINE_AVX2 inline __attribute__((always_inline)) void ClassifyEucJpLane(
    const unsigned char* p, int lane, const EucJpRowVectors& rows, EucJpClasses* classes) {
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
  const __m256i pairBytes = _mm256_and_si256(_mm256_cmpgt_epi8(b, _mm256_set1_epi8(-96)),
                                             _mm256_cmpgt_epi8(_mm256_set1_epi8(-1), b));
  const __m256i katakanaSets = _mm256_cmpeq_epi8(b, _mm256_set1_epi8(-114));
  classes->unusual |=
      MaskOf(_mm256_andnot_si256(_mm256_or_si256(pairBytes, katakanaSets), b), lane);
  classes->pairBytes |= MaskOf(pairBytes, lane);
  classes->katakanaSets |= MaskOf(katakanaSets, lane);
  classes->fromE0 |= MaskOf(_mm256_cmpgt_epi8(b, _mm256_set1_epi8(-33)), lane);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i low = _mm256_and_si256(b, nibble);
  const __m256i high = _mm256_and_si256(_mm256_srli_epi16(b, 4), nibble);
  const __m256i buckets =
      _mm256_and_si256(_mm256_shuffle_epi8(rows.low, low), _mm256_shuffle_epi8(rows.high, high));
  classes->kanaRows |= MaskOf(buckets, lane);
  classes->partRows |=
      MaskOf(_mm256_cmpeq_epi8(_mm256_and_si256(buckets, _mm256_set1_epi8(kFullRowBits)),
                               _mm256_setzero_si256()),
             lane);
  const __m256i limit = _mm256_and_si256(_mm256_shuffle_epi8(rows.firstLimits, low),
                                         _mm256_cmpeq_epi8(high, _mm256_set1_epi8(0xA)));
  classes->withinLimits |= MaskOf(_mm256_cmpeq_epi8(_mm256_max_epu8(next, limit), limit), lane);
}

KESTRINE_AVX2 EucJpClasses ClassifyEucJpBytes(const unsigned char* p, const EucJpRowVectors& rows) {
  EucJpClasses classes{};
  ClassifyEucJpLane(p, 0, rows, &classes);
  ClassifyEucJpLane(p + 32, 1, rows, &classes);
  return classes;
}

// What a block leaves to the next: a lead whose trail is the next
// block's first byte.
struct BlockCarry {
  uint64_t eucJpLead = 0;
  uint64_t katakanaSet = 0;  // the lead is 0x8E
};

// Checks the 64 bytes at data + i, holding only ASCII, pairs and
// half-width katakana, and the byte after them: false when they are not
// well-formed EUC-JP of code page characters; else counts their pairs,
// the last one perhaps ending in the next block.
KESTRINE_AVX2_POPCNT bool TakeEucJpBlock(const unsigned char* data, size_t i, const EucJpClasses& c,
                                         const EucJpRows& rows, BlockCarry* carry,
                                         EucJpPairs* found) {
  const uint64_t runs = c.pairBytes | c.katakanaSets;
  const uint64_t leads = LeadsOfRuns(runs & ~carry->eucJpLead);
  const uint64_t katakanaLeads = leads & c.katakanaSets;
  if ((carry->eucJpLead & ~c.pairBytes) != 0 || ((leads << 1) & ~runs) != 0 ||
      (c.katakanaSets & ~leads) != 0 || ((katakanaLeads << 1 | carry->katakanaSet) & c.fromE0) != 0)
    return false;
  const uint64_t pairLeads = leads & ~c.katakanaSets;
  found->pairs += static_cast<size_t>(__builtin_popcountll(pairLeads));
  found->kana += static_cast<size_t>(__builtin_popcountll(pairLeads & c.kanaRows));
  // Read as Shift-JIS: the lead bytes 0x8E and 0xE0-0xFC (and 0xFD and
  // 0xFE, which no bound minds), the katakana 0xA1-0xDF.
  found->shiftJisLeads +=
      static_cast<size_t>(__builtin_popcountll(c.katakanaSets | (c.fromE0 & c.pairBytes)));
  found->katakanaBytes += static_cast<size_t>(__builtin_popcountll(c.pairBytes & ~c.fromE0));
  for (uint64_t unsure = pairLeads & c.partRows & ~c.withinLimits; unsure != 0;
       unsure &= unsure - 1) {
    const size_t at = i + static_cast<size_t>(__builtin_ctzll(unsure));
    if (!IsCharacterCell(rows, data[at], data[at + 1]))
      return false;
  }
  carry->eucJpLead = leads >> 63;
  carry->katakanaSet = katakanaLeads >> 63;
  return true;
}

// IsEucJpFrom's work and CountShiftJisBytes's 64 bytes at a time from the
// start, as far as the blocks hold only ASCII, pairs and half-width
// katakana (any other byte is left to the byte loops) and one byte more
// follows: the character start where they end, or size + 1 when they
// are no EUC-JP text; in *blocksEnd where the blocks end.
KESTRINE_AVX2_POPCNT size_t SkipEucJpBlocks(const unsigned char* data, size_t size,
                                            EucJpPairs* found, size_t* blocksEnd) {
  const EucJpRows& rows = TheEucJpRows();
  const EucJpRowVectors vectors = LoadEucJpRows(rows);
  BlockCarry carry;
  EucJpPairs pairs = *found;  // counted here, in registers, not through the pointer
  size_t i = 0;
  for (; i + 65 <= size; i += 64) {
    const EucJpClasses classes = ClassifyEucJpBytes(data + i, vectors);
    if (classes.unusual != 0)
      break;
    if (!TakeEucJpBlock(data, i, classes, rows, &carry, &pairs))
      return size + 1;
  }
  *found = pairs;
  *blocksEnd = i;
  if (carry.eucJpLead == 0)
    return i;
  // The trail of the last pair, which the blocks have counted.
  if (!IsEucByte(data[i]) || (carry.katakanaSet != 0 && data[i] > 0xDF))
    return size + 1;
  return i + 1;
}

#endif

}  // namespace

bool EndsInsideEucJpChar(const unsigned char* data, size_t size) {
  size_t q = size;
  while (q > 0 && (IsEucByte(data[q - 1]) || data[q - 1] == 0x8E))
    --q;
  if (q > 0 && data[q - 1] == 0x8F)
    --q;
  while (q < size) {
    int32_t code;
    const size_t taken = DecodeEucJpChar(data + q, size - q, false, &code);
    if (taken == 0)
      return true;
    q += taken;
  }
  return false;
}

bool IsEucJpText(const unsigned char* data, size_t size, bool moreFollows) {
  EucJpPairs found;
  size_t i = 0;
  size_t blocksEnd = 0;
#if KESTRINE_HAS_AVX2_PATH
  if (UsesAvx2()) {
    i = SkipEucJpBlocks(data, size, &found, &blocksEnd);
    if (i > size)
      return false;
  }
#endif
  if (!IsEucJpFrom(data, size, i, moreFollows, &found))
    return false;
  CountShiftJisBytes(data, size, blocksEnd, &found);
  if (found.pairs < static_cast<size_t>(kEnoughEucJpPairs) || found.kana * kKanaShare < found.pairs)
    return false;
  // Read as Shift-JIS, each double-byte character begins with a lead
  // byte and takes at most one katakana byte: more katakana than
  // double-byte characters for sure, or counted.
  if (found.katakanaBytes > 2 * found.shiftJisLeads)
    return true;
  ShiftJisReading reading;
  CountShiftJisReading(data, size, &reading);
  return reading.katakana > reading.doubles;
}
