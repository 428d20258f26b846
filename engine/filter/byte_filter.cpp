#include "filter/byte_filter.h"

#include <cstring>

#include "filter/byte_filter_paths.h"
#include "filter/filter_avx2.h"

namespace {

FilterPath WidestPath = FilterPath::Avx512;

}  // namespace

void CapFilterPath(FilterPath widest) { WidestPath = widest; }

FilterPath WidestFilterPath() { return WidestPath; }

#if KESTRINE_HAS_AVX2_PATH
bool UsesAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && WidestPath >= FilterPath::Avx2;
}
#endif

void ClearPairFilter(PairFilter* filter) { std::memset(filter, 0, sizeof *filter); }

void AddPair(PairFilter* filter, unsigned char b0, unsigned char b1) {
  const unsigned bit = b0 * 256u + b1;
  filter->pairs[bit / 64] |= uint64_t{1} << (bit % 64);
  filter->firstSeen[b0] = true;
  filter->secondSeen[b1] = true;
}

void AddAnyPair(PairFilter* filter, unsigned char b0) {
  for (int b1 = 0; b1 < 256; ++b1)
    AddPair(filter, b0, static_cast<unsigned char>(b1));
  filter->anySecond = true;
}

namespace {

// The bytes marked in seen, or -1 when there are more than 16.
int CollectBytes(const bool* seen, unsigned char* bytes) {
  int count = 0;
  for (int b = 0; b < 256; ++b) {
    if (!seen[b])
      continue;
    if (count == 16)
      return -1;
    bytes[count++] = static_cast<unsigned char>(b);
  }
  return count;
}

// The nibbles of a set of pairs: bit n of a mask when some first (second)
// byte has low (high) nibble n.
struct NibbleSets {
  uint16_t firstLow, firstHigh, secondLow, secondHigh;
};

// How many pairs the nibble sets let through: what a bucket costs.
uint64_t PassedPairs(const NibbleSets& n) {
  return static_cast<uint64_t>(__builtin_popcount(n.firstLow) * __builtin_popcount(n.firstHigh)) *
         static_cast<uint64_t>(__builtin_popcount(n.secondLow) * __builtin_popcount(n.secondHigh));
}

NibbleSets Union(const NibbleSets& a, const NibbleSets& b) {
  return {static_cast<uint16_t>(a.firstLow | b.firstLow),
          static_cast<uint16_t>(a.firstHigh | b.firstHigh),
          static_cast<uint16_t>(a.secondLow | b.secondLow),
          static_cast<uint16_t>(a.secondHigh | b.secondHigh)};
}

// The nibble sets of first byte b0 and the second bytes it pairs with
// among b1 from b1First to b1Last.
NibbleSets NibblesOfPairs(const PairFilter& filter, int b0, int b1First, int b1Last) {
  NibbleSets n{static_cast<uint16_t>(1u << (b0 & 15)), static_cast<uint16_t>(1u << (b0 >> 4)), 0,
               0};
  for (int b1 = b1First; b1 <= b1Last; ++b1)
    if (HasPair(filter, static_cast<unsigned char>(b0), static_cast<unsigned char>(b1))) {
      n.secondLow = static_cast<uint16_t>(n.secondLow | 1u << (b1 & 15));
      n.secondHigh = static_cast<uint16_t>(n.secondHigh | 1u << (b1 >> 4));
    }
  return n;
}

// Buckets to start from: one per first byte and high nibble of the second
// while they are few, so that a first byte with many second bytes, such as
// the 'a' of aaaaaaab, aaaaaaac, ..., need not let the pair aa through;
// else one per first byte. The count made.
constexpr int kMostSplitBuckets = 64;

int StartBuckets(const PairFilter& filter, NibbleSets* buckets) {
  int split = 0;
  for (int b0 = 0; b0 < 256 && split <= kMostSplitBuckets; ++b0)
    for (int high = 0; filter.firstSeen[b0] && high < 16; ++high) {
      const NibbleSets pairs = NibblesOfPairs(filter, b0, high * 16, high * 16 + 15);
      if (pairs.secondLow != 0)
        buckets[split++] = pairs;
    }
  if (split <= kMostSplitBuckets)
    return split;
  int count = 0;
  for (int b0 = 0; b0 < 256; ++b0)
    if (filter.firstSeen[b0])
      buckets[count++] = NibblesOfPairs(filter, b0, 0, 255);
  return count;
}

// The pairs go into eight buckets, and a byte pair may be set when some
// bucket has both bytes' nibbles on its side: bit k of
// firstLow[b0 & 15] & firstHigh[b0 >> 4] & secondLow[b1 & 15] &
// secondHigh[b1 >> 4]. While there are more than eight buckets, the two
// whose merging lets the fewest more pairs through are merged.
void BuildBucketTables(PairFilter* filter) {
  NibbleSets buckets[256];
  int count = StartBuckets(*filter, buckets);
  while (count > 8) {
    int bestA = 0, bestB = 1;
    uint64_t bestGrowth = UINT64_MAX;
    for (int a = 0; a < count; ++a)
      for (int b = a + 1; b < count; ++b) {
        const uint64_t growth = PassedPairs(Union(buckets[a], buckets[b])) -
                                PassedPairs(buckets[a]) - PassedPairs(buckets[b]);
        if (growth < bestGrowth) {
          bestGrowth = growth;
          bestA = a;
          bestB = b;
        }
      }
    buckets[bestA] = Union(buckets[bestA], buckets[bestB]);
    buckets[bestB] = buckets[--count];
  }
  std::memset(filter->firstLow, 0, 16);
  std::memset(filter->firstHigh, 0, 16);
  std::memset(filter->secondLow, 0, 16);
  std::memset(filter->secondHigh, 0, 16);
  for (int k = 0; k < count; ++k)
    for (int n = 0; n < 16; ++n) {
      const auto bit = static_cast<unsigned char>(1u << k);
      if (buckets[k].firstLow >> n & 1)
        filter->firstLow[n] |= bit;
      if (buckets[k].firstHigh >> n & 1)
        filter->firstHigh[n] |= bit;
      if (buckets[k].secondLow >> n & 1)
        filter->secondLow[n] |= bit;
      if (buckets[k].secondHigh >> n & 1)
        filter->secondHigh[n] |= bit;
    }
}

// The set pairs one by one, each a masked pair without masks; -1 when
// there are more than most. The words of the bitmap hold the pairs in
// order.
int ListPairs(const PairFilter& filter, MaskedPair* list, int most) {
  int count = 0;
  for (unsigned word = 0; word < sizeof filter.pairs / sizeof filter.pairs[0]; ++word)
    for (uint64_t bits = filter.pairs[word]; bits != 0; bits &= bits - 1) {
      if (count == most)
        return -1;
      const unsigned bit = word * 64 + static_cast<unsigned>(__builtin_ctzll(bits));
      list[count++] = {0, static_cast<unsigned char>(bit >> 8), 0,
                       static_cast<unsigned char>(bit & 0xFF)};
    }
  return count;
}

// Merges b into *a when the two are one masked pair but for one bit of one
// byte that neither masks: their union is exactly the pair with that bit
// masked too, as l, L and e, E give one pair of 0x20 masks.
bool MergeMaskedPair(MaskedPair* a, const MaskedPair& b) {
  if (a->orFirst != b.orFirst || a->orSecond != b.orSecond)
    return false;
  const auto firstBit = static_cast<unsigned char>(a->first ^ b.first);
  const auto secondBit = static_cast<unsigned char>(a->second ^ b.second);
  if (__builtin_popcount(firstBit) + __builtin_popcount(secondBit) != 1)
    return false;
  a->orFirst |= firstBit;
  a->first |= firstBit;
  a->orSecond |= secondBit;
  a->second |= secondBit;
  return true;
}

// The set pairs as few masked pairs as merging two at a time gives, while
// they are few enough to try: a filter of letters in both cases is then a
// compare or two per place.
constexpr int kMostListedPairs = 64;

void BuildMaskedPairs(PairFilter* filter) {
  MaskedPair list[kMostListedPairs];
  int count = ListPairs(*filter, list, kMostListedPairs);
  for (bool merged = count > 1; merged;) {
    merged = false;
    for (int a = 0; a < count && !merged; ++a)
      for (int b = a + 1; b < count && !merged; ++b)
        if (MergeMaskedPair(&list[a], list[b])) {
          list[b] = list[--count];
          merged = true;
        }
  }
  filter->maskedCount = count > kMostMaskedPairs ? -1 : count;
  for (int k = 0; k < filter->maskedCount; ++k)
    filter->maskedPairs[k] = list[k];
}

}  // namespace

void FinishPairFilter(PairFilter* filter) {
  filter->firstCount = CollectBytes(filter->firstSeen, filter->firstBytes);
  filter->secondCount =
      filter->anySecond ? -1 : CollectBytes(filter->secondSeen, filter->secondBytes);
  BuildBucketTables(filter);
  BuildMaskedPairs(filter);
}

FilterStop NextStop(const PairFilter& filter, const unsigned char* data, size_t from, size_t limit,
                    StopAt what, bool trailLineFeeds, bool leadBefore) {
  if (what == StopAt::LineFeeds) {
    const auto* lineFeed =
        static_cast<const unsigned char*>(std::memchr(data + from, '\n', limit - from));
    return FilterStop{
        lineFeed == nullptr ? limit : static_cast<size_t>(lineFeed - data), 0, {0, 0, 0}};
  }
#if KESTRINE_HAS_AVX2_PATH
  if (what == StopAt::PairsPassingLines && filter.maskedCount > 0 && UsesAvx2())
    return StopAtFewPairs(filter, data, from, limit, trailLineFeeds, leadBefore);
  if (UsesAvx512())
    return StopInGroupsAvx512(filter, data, from, limit, what, trailLineFeeds, leadBefore);
  if (UsesAvx2())
    return StopInGroupsAvx2(filter, data, from, limit, what, trailLineFeeds, leadBefore);
#endif
  return StopInGroupsPlain(filter, data, from, limit, what, trailLineFeeds, leadBefore);
}
