// The rows sorted by a column, either way, ties in the search's order, and
// the texts compared with the single-byte letters of both cases as one.

#include "row_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The search's order: a.c lines 9 and 2, B.h line 2, a.c again (a run of
// its own) line 5, then 表.c and a second a.c in another folder.
class RowOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Add("/x/a.c", 9);
    Add("/x/a.c", 2);
    Add("/x/B.h", 2);
    Add("/x/a.c", 5);
    Add("/x/表.c", 1);
    Add("/w/a.c", 7);
  }

  void Add(const std::string& path, int64_t line) {
    const char* name = path.c_str() + path.rfind('/') + 1;
    ASSERT_TRUE(hits.Add(Hit{name, line, path.c_str(), 0}));
  }

  std::vector<uint32_t> Sorted(SortKey key, bool descending) {
    return SortedHits(hits, hits.Count(), key, descending);
  }

  HitStore hits;
};

TEST_F(RowOrderTest, EachColumnSortsBothWaysWithTiesInTheSearchsOrder) {
  struct Case {
    SortKey key;
    bool descending;
    std::vector<uint32_t> order;
  };
  const Case cases[] = {
      {SortKey::None, false, {0, 1, 2, 3, 4, 5}}, {SortKey::Name, false, {0, 1, 3, 5, 2, 4}},
      {SortKey::Name, true, {4, 2, 0, 1, 3, 5}},  {SortKey::Path, false, {5, 0, 1, 3, 2, 4}},
      {SortKey::Path, true, {4, 2, 0, 1, 3, 5}},  {SortKey::Line, false, {4, 1, 2, 3, 5, 0}},
      {SortKey::Line, true, {0, 5, 3, 1, 2, 4}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Sorted(c.key, c.descending), c.order)
        << static_cast<int>(c.key) << (c.descending ? " descending" : "");
  EXPECT_EQ(SortedHits(hits, 3, SortKey::Line, false), (std::vector<uint32_t>{1, 2, 0}))
      << "the hits stored so far only";
}

TEST_F(RowOrderTest, TheRowsOfHitsInvertTheOrder) {
  const std::vector<uint32_t> order = Sorted(SortKey::Path, false);
  const std::vector<uint32_t> rows = RowsOfHits(order);
  for (size_t row = 0; row < order.size(); ++row)
    EXPECT_EQ(rows[order[row]], row);
}

TEST(SortTexts, LettersOfBothCasesAreOneAndTrailBytesStayThemselves) {
  EXPECT_LT(CompareSortTexts("a.c", "B.h"), 0);
  EXPECT_GT(CompareSortTexts("b.c", "A.h"), 0);
  EXPECT_LT(CompareSortTexts("A.c", "a.c"), 0) << "then as they are";
  EXPECT_EQ(CompareSortTexts("a.c", "a.c"), 0);
  EXPECT_LT(CompareSortTexts("ab", "abc"), 0);
  // 89 61 and 89 41 are two kanji: were the trail byte 0x61 folded to 'A',
  // the letters after them would decide.
  EXPECT_GT(CompareSortTexts("\x89\x61"
                             "A",
                             "\x89\x41"
                             "b"),
            0)
      << "a trail byte is no letter";
  EXPECT_LT(CompareSortTexts("あ", "い"), 0) << "kana in their code order";
}

}  // namespace
