/*
 * Checks the text that lists locations as quoted places, and the count that must keep step with
 * it. AppendLocationPlace extends a text in a fixed buffer, and AddLocationPlaceLength follows the
 * same rule on a length alone. Both answer whether the place fitted, and a refused place changes
 * nothing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "input/location_text.h"

namespace {

TEST(AppendLocationPlace, QuotesEachPlaceWithOneBlankBetween) {
  // Must start as an empty string, since each call continues after what is there.
  char text[kLocationTextSize] = "";
  ASSERT_TRUE(AppendLocationPlace(text, "C:\\WORK"));
  ASSERT_TRUE(AppendLocationPlace(text, "D:\\SRC\\MAIN.C"));
  ASSERT_TRUE(AppendLocationPlace(text, ""));
  EXPECT_STREQ(text, "\"C:\\WORK\" \"D:\\SRC\\MAIN.C\" \"\"");
}

TEST(AppendLocationPlace, RefusesWhatWouldReachTheFieldLimit) {
  struct Case {
    size_t textLength, placeLength;
    bool fits;
  };
  // length(P) + length(T) + 3 must stay below 2048, also with no blank written.
  const Case cases[] = {{1800, 244, true}, {1800, 245, false}, {0, 2044, true},
                        {0, 2045, false},  {2045, 0, false},   {2044, 0, true}};
  // 1800 + 244 + 3 = 2047 fits and one byte more does not. From an empty text 2044 is the most,
  // though only 2046 bytes get written.
  for (const Case& c : cases) {
    char text[kLocationTextSize];
    const std::string before(c.textLength, 't');
    before.copy(text, before.size());
    // std::string::copy writes no NUL, so the text is ended here.
    text[before.size()] = '\0';
    const std::string place(c.placeLength, 'p');
    EXPECT_EQ(AppendLocationPlace(text, place.c_str()), c.fits)
        << c.textLength << " + " << c.placeLength;
    const std::string after = text;
    if (c.fits)
      EXPECT_LE(after.size(), 2047u);
    else
      EXPECT_EQ(after, before) << "a refused place leaves the text unchanged";
  }
}

// kestrine-grep counts its LOCATIONs against the field without making its text.
TEST(AddLocationPlaceLength, CountsWhatAppendLocationPlaceWrites) {
  char text[kLocationTextSize] = "";
  size_t length = 0;
  // The length goes 2, 105, 1608, 2011; then 34 is refused (2048), 33 gives 2047, and even an
  // empty place no longer fits.
  for (size_t placeLength : {0u, 100u, 1500u, 400u, 34u, 33u, 0u}) {
    const std::string place(placeLength, 'p');
    const bool appended = AppendLocationPlace(text, place.c_str());
    EXPECT_EQ(AddLocationPlaceLength(&length, placeLength), appended) << placeLength;
    EXPECT_EQ(length, std::strlen(text)) << placeLength;
  }
  EXPECT_EQ(length, 2047u);
}

}  // namespace
