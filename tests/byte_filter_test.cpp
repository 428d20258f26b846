#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "byte_filter.h"
#include "filter_paths.h"
#include "line_scan.h"

namespace {

class ByteFilterTest : public ::testing::TestWithParam<FilterPath> {
 protected:
  void SetUp() override { CapFilterPath(GetParam()); }
  void TearDown() override { CapFilterPath(FilterPath::Avx512); }
};

INSTANTIATE_TEST_SUITE_P(FilterPaths, ByteFilterTest, EveryFilterPath(), FilterPathName);

using Pair = std::pair<unsigned char, unsigned char>;

// The fast tests may let through more pairs than were set, never fewer:
// with many first bytes they share buckets.
TEST_P(ByteFilterTest, FlagsEverySetPairHoweverManyFirstBytes) {
  std::mt19937 random(1220);
  for (int round = 0; round < 300; ++round) {
    PairFilter filter;
    ClearPairFilter(&filter);
    std::vector<Pair> pairs;
    const int count = 1 + static_cast<int>(random() % (round % 3 == 0 ? 90 : 6));
    for (int p = 0; p < count; ++p) {
      const Pair pair{static_cast<unsigned char>(random()), static_cast<unsigned char>(random())};
      AddPair(&filter, pair.first, pair.second);
      pairs.push_back(pair);
    }
    if (round % 5 == 0) {
      const auto b0 = static_cast<unsigned char>(random());
      AddAnyPair(&filter, b0);
      pairs.push_back({b0, static_cast<unsigned char>(random())});
    }
    FinishPairFilter(&filter);
    for (const Pair& pair : pairs) {
      unsigned char data[128];
      for (unsigned char& byte : data)
        byte = static_cast<unsigned char>(random());
      const size_t at = random() % 64;
      data[at] = pair.first;
      data[at + 1] = pair.second;
      SCOPED_TRACE(testing::Message() << "round " << round << ", pair " << int{pair.first} << " "
                                      << int{pair.second} << " at " << at);
      EXPECT_NE(FlagGroup(filter, data) >> at & 1, 0u);
      EXPECT_LE(NextFlaggedByte(filter, data, 0, 64, sizeof data), at);
      LineScan lines{};
      EXPECT_EQ(SkipQuietGroups(filter, data, 0, 64, 0, false, false, &lines).end, 0u);
    }
  }
}

// Bytes that pair with nothing pass a group at a time, and only the line
// feeds in them count.
TEST_P(ByteFilterTest, PassesQuietGroupsCountingTheirLines) {
  PairFilter filter;
  ClearPairFilter(&filter);
  AddPair(&filter, 'n', 'e');
  AddPair(&filter, 'N', 'E');
  AddPair(&filter, 0x82, 0x8F);
  FinishPairFilter(&filter);
  unsigned char data[64 * 4 + 1];
  for (size_t k = 0; k < sizeof data; ++k)
    data[k] = "abcd"[k % 4];
  data[10] = data[70] = data[200] = '\n';
  data[192] = 'n';  // a first byte without its second one
  LineScan lines{};
  lines.lineNumber = 1;
  const GroupSkip skip = SkipQuietGroups(filter, data, 0, 256, 0, true, false, &lines);
  EXPECT_EQ(skip.end, 256u);
  EXPECT_EQ(skip.afterLastLineFeed, 201u);
  EXPECT_EQ(lines.lineNumber, 4);
  EXPECT_EQ(lines.previousLineStart, 71);

  data[129] = 'e';
  data[128] = 'n';
  EXPECT_EQ(SkipQuietGroups(filter, data, 0, 256, 0, true, false, &lines).end, 128u);
  data[128] = 0x88;  // a lead byte: the line feed after it may be its trail byte
  data[129] = '\n';
  EXPECT_EQ(SkipQuietGroups(filter, data, 0, 256, 0, true, false, &lines).end, 128u);
  EXPECT_EQ(SkipQuietGroups(filter, data, 0, 256, 0, false, false, &lines).end, 256u);
}

}  // namespace
