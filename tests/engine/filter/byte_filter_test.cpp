#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "filter/byte_filter.h"
#include "filter_paths.h"
#include "text/shift_jis.h"

namespace {

class ByteFilterTest : public ::testing::TestWithParam<FilterPath> {
 protected:
  void SetUp() override { CapFilterPath(GetParam()); }
  void TearDown() override { CapFilterPath(FilterPath::Avx512); }
};

INSTANTIATE_TEST_SUITE_P(FilterPaths, ByteFilterTest, EveryFilterPath(), FilterPathName);

// NextStop one byte at a time, straight from its contract.
FilterStop StopByBytes(const PairFilter& filter, const unsigned char* data, size_t from,
                       size_t limit, StopAt what, bool trailLineFeeds, bool leadBefore) {
  FilterStop stop{limit, 0, {0, 0, 0}};
  for (size_t i = from; i < limit; ++i) {
    const bool lineFeed = data[i] == '\n';
    const bool pair = HasPair(filter, data[i], data[i + 1]);
    const bool afterLead = i == from ? leadBefore : IsLeadByte(data[i - 1]);
    bool stops = lineFeed;
    if (what == StopAt::PairsAndLineFeeds)
      stops = pair || lineFeed;
    else if (what == StopAt::PairsPassingLines)
      stops = pair || (lineFeed && trailLineFeeds && afterLead);
    if (stops) {
      stop.at = i;
      break;
    }
    if (lineFeed && what == StopAt::PairsPassingLines) {
      stop.afterLastLineFeeds[2] = stop.afterLastLineFeeds[1];
      stop.afterLastLineFeeds[1] = stop.afterLastLineFeeds[0];
      stop.afterLastLineFeeds[0] = i + 1;
      stop.lineFeedsPassed += 1;
    }
  }
  return stop;
}

// NextStop from `from` to `limit` against the byte loop: its stop, the line
// feeds it passed and the ends of the last three of them.
::testing::AssertionResult StopsAsTheByteLoop(const PairFilter& filter, const unsigned char* data,
                                              size_t from, size_t limit, StopAt what,
                                              bool trailLineFeeds, bool leadBefore) {
  const FilterStop fast = NextStop(filter, data, from, limit, what, trailLineFeeds, leadBefore);
  const FilterStop slow = StopByBytes(filter, data, from, limit, what, trailLineFeeds, leadBefore);
  if (fast.at != slow.at || fast.lineFeedsPassed != slow.lineFeedsPassed)
    return ::testing::AssertionFailure()
           << "from " << from << ": stop " << fast.at << " (not " << slow.at << ") after "
           << fast.lineFeedsPassed << " line feeds (not " << slow.lineFeedsPassed << ")";
  for (uint64_t k = 0; k < 3 && k < slow.lineFeedsPassed; ++k)
    if (fast.afterLastLineFeeds[k] != slow.afterLastLineFeeds[k])
      return ::testing::AssertionFailure()
             << "from " << from << ": line feed " << k << " from the last ends at "
             << fast.afterLastLineFeeds[k] << ", not " << slow.afterLastLineFeeds[k];
  return ::testing::AssertionSuccess();
}

// Filters of a few to many pairs, whose first bytes share buckets, on
// bytes drawn mostly from the pairs, line feeds and lead bytes, from every
// start to every end: the fast path may test more pairs than were set but
// must stop exactly where the byte loop does.
TEST_P(ByteFilterTest, StopsWhereTheByteLoopStops) {
  std::mt19937 random(1220);
  for (int round = 0; round < 3000; ++round) {
    PairFilter filter;
    ClearPairFilter(&filter);
    std::vector<unsigned char> palette{'\n', '\n', 0x82, 0x88, 0xE0, 'a'};
    const int pairs = 1 + static_cast<int>(random() % (round % 3 == 0 ? 90 : 6));
    for (int p = 0; p < pairs; ++p) {
      const auto b0 = static_cast<unsigned char>(random());
      const auto b1 = static_cast<unsigned char>(random());
      AddPair(&filter, b0, b1);
      palette.insert(palette.end(), {b0, b1});
    }
    if (round % 7 == 0) {
      const auto b0 = static_cast<unsigned char>(random());
      AddAnyPair(&filter, b0);
      palette.push_back(b0);
    }
    FinishPairFilter(&filter);

    // One byte in `sparse` comes from the palette, the rest are random.
    const uint32_t sparse = 1u << (random() % 8);
    unsigned char data[301];
    for (unsigned char& byte : data)
      byte = random() % sparse == 0 ? palette[random() % palette.size()]
                                    : static_cast<unsigned char>(random());
    const size_t from = random() % 40;
    const size_t limit = from + random() % (sizeof data - from);
    const auto what = static_cast<StopAt>(random() % 3);
    const bool trailLineFeeds = random() % 2 != 0;
    const bool leadBefore = random() % 2 != 0;

    ASSERT_TRUE(StopsAsTheByteLoop(filter, data, from, limit, what, trailLineFeeds, leadBefore))
        << "round " << round;
  }
}

// A filter of one pair, whose search counts the line feeds as it goes,
// on bytes drawn mostly from the pair and line feeds, in spans longer than
// the rounds of its vector code and shorter than a vector, a pair of two
// line feeds among them: it stops where the byte loop stops.
TEST_P(ByteFilterTest, StopsAtOnePairWhereTheByteLoopStops) {
  std::mt19937 random(51220);
  std::vector<unsigned char> data(20000);
  for (int round = 0; round < 1500; ++round) {
    PairFilter filter;
    ClearPairFilter(&filter);
    const auto b0 = static_cast<unsigned char>(round % 50 == 0 ? '\n' : random());
    const auto b1 = static_cast<unsigned char>(round % 50 == 0 ? '\n' : random());
    AddPair(&filter, b0, b1);
    FinishPairFilter(&filter);
    const unsigned char palette[] = {b0, b1, '\n', 'a'};
    const uint32_t sparse = round % 5 == 0 ? 4096 : 1u << (random() % 8);
    for (unsigned char& byte : data)
      byte = random() % sparse == 0 ? palette[random() % 4] : static_cast<unsigned char>(random());
    const size_t from = random() % 100;
    const size_t limit = from + random() % (round % 3 == 0 ? data.size() - from : 200);
    const auto what = static_cast<StopAt>(random() % 3);

    ASSERT_TRUE(StopsAsTheByteLoop(filter, data.data(), from, limit, what, false, false))
        << "round " << round;
  }
}

// A filter of a few pairs, such as the cases of two letters beside the
// full-width forms, which the AVX2 code compares exactly: it stops where
// the byte loop stops from every offset of a vector, with line feeds after
// lead bytes or not, in spans longer than the rounds of its vector code.
TEST_P(ByteFilterTest, StopsAtFewPairsWhereTheByteLoopStops) {
  std::mt19937 random(61220);
  std::vector<unsigned char> data(20000);
  int fewPairs = 0;
  for (int round = 0; round < 600; ++round) {
    PairFilter filter;
    ClearPairFilter(&filter);
    const auto letter0 = static_cast<unsigned char>('a' + random() % 26);
    const auto letter1 = static_cast<unsigned char>('a' + random() % 26);
    std::vector<unsigned char> palette{'\n', '\n', 0x82, 0x9F, 0xE0, 0xFC, 0x80, 0xA0, 0xFD};
    for (const unsigned char b0 : {letter0, static_cast<unsigned char>(letter0 - 0x20)})
      for (const unsigned char b1 : {letter1, static_cast<unsigned char>(letter1 - 0x20)}) {
        if (round % 4 != 3 || random() % 2 == 0)
          AddPair(&filter, b0, b1);
        palette.insert(palette.end(), {b0, b1, static_cast<unsigned char>(b1 ^ 0x01)});
      }
    for (int extra = static_cast<int>(random() % 4); extra > 0; --extra) {
      const auto b0 = static_cast<unsigned char>(round % 2 == 0 ? 0x82 : random());
      const auto b1 = static_cast<unsigned char>(random());
      AddPair(&filter, b0, b1);
      palette.insert(palette.end(), {b0, b1});
    }
    FinishPairFilter(&filter);
    fewPairs += filter.maskedCount > 0;

    const uint32_t sparse = round % 5 == 0 ? 4096 : 1u << (random() % 6);
    for (unsigned char& byte : data)
      byte = random() % sparse == 0 ? palette[random() % palette.size()]
                                    : static_cast<unsigned char>(random());
    const bool trailLineFeeds = random() % 2 != 0;
    for (size_t from = 0; from < 64; ++from) {
      const size_t limit = from + random() % (round % 3 == 0 ? data.size() - from : 200);
      const bool leadBefore = random() % 2 != 0;
      ASSERT_TRUE(StopsAsTheByteLoop(filter, data.data(), from, limit, StopAt::PairsPassingLines,
                                     trailLineFeeds, leadBefore))
          << "round " << round;
    }
  }
  EXPECT_GT(fewPairs, 300);
}

// The pairs that folding a letter and the next gives merge into masked
// pairs that cover exactly them, so that they take the exact compares.
TEST(MaskedPairsTest, CasesOfLettersMergeIntoOneCompare) {
  struct Case {
    std::vector<std::pair<unsigned char, unsigned char>> pairs;
    int maskedCount;
  };
  const Case cases[] = {
      {{{'r', 'l'}, {'r', 'L'}, {'R', 'l'}, {'R', 'L'}}, 1},
      {{{'r', 'l'}, {'R', 'L'}}, 2},
      {{{'r', 'l'}, {'r', 'L'}, {'R', 'l'}, {'R', 'L'}, {0x82, 0x92}, {0x82, 0x71}}, 3},
      {{{0x87, 0xA6}}, 1},
      {{{1, 1}, {2, 2}, {4, 4}, {8, 8}, {16, 16}}, -1},
  };
  for (const Case& c : cases) {
    PairFilter filter;
    ClearPairFilter(&filter);
    for (const auto& [b0, b1] : c.pairs)
      AddPair(&filter, b0, b1);
    FinishPairFilter(&filter);
    EXPECT_EQ(filter.maskedCount, c.maskedCount) << c.pairs.size() << " pairs";
    for (int b0 = 0; b0 < 256 && filter.maskedCount > 0; ++b0)
      for (int b1 = 0; b1 < 256; ++b1) {
        bool masked = false;
        for (int k = 0; k < filter.maskedCount; ++k) {
          const MaskedPair& m = filter.maskedPairs[k];
          masked = masked || ((b0 | m.orFirst) == m.first && (b1 | m.orSecond) == m.second);
        }
        ASSERT_EQ(masked,
                  HasPair(filter, static_cast<unsigned char>(b0), static_cast<unsigned char>(b1)))
            << b0 << " " << b1;
      }
  }
}

}  // namespace
