#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "scan/access_log.h"
#include "fresh_search_state.h"

namespace {

const std::string kFullLine = "\x81\x45\x81\x45\x81\x45\r\n";

// Fills the log with entries of 98 bytes until it holds length bytes, which
// must be a multiple of 100.
void FillLog(size_t length) {
  const std::string entry(98, 'p');
  for (size_t i = 0; i < length / 100; ++i)
    AppendAccessLog(entry.c_str());
  ASSERT_EQ(std::strlen(AccessLogText), length);
}

class AccessLogTest : public ::testing::Test {
 protected:
  FreshSearchState state_;
};

TEST_F(AccessLogTest, AppendsEachEntryWithCrLf) {
  AppendAccessLog("C:\\a.txt");
  AppendAccessLog("表");
  AppendAccessLog("C:\\a.txt");
  EXPECT_STREQ(AccessLogText, "C:\\a.txt\r\n表\r\nC:\\a.txt\r\n");
  EXPECT_EQ(LogFull.load(), 0);
}

TEST_F(AccessLogTest, CapCountsEntryCrLfAndNul) {
  struct Case {
    size_t entryLength;
    bool fits;
  };
  for (const Case c : {Case{9, true}, Case{10, false}}) {
    ResetAccessLog();
    FillLog(32500);
    AppendAccessLog(std::string(c.entryLength, 'e').c_str());
    const std::string text = AccessLogText;
    if (c.fits) {
      EXPECT_EQ(text.size(), 32500 + c.entryLength + 2);
      EXPECT_EQ(LogFull.load(), 0);
    } else {
      EXPECT_EQ(text.substr(32500), kFullLine);
      EXPECT_EQ(LogFull.load(), 1);
    }
  }
}

TEST_F(AccessLogTest, FullLogDropsLaterEntriesAndResetEmptiesIt) {
  FillLog(32500);
  AppendAccessLog("1234567890");  // 32500 + 10 bytes of entry, just past the cap
  AppendAccessLog("x");
  AppendAccessLog("");
  const std::string text = AccessLogText;
  EXPECT_EQ(text.size(), 32500 + kFullLine.size());
  EXPECT_LE(text.size() + 1, 32520u);
  EXPECT_EQ(text.substr(text.size() - kFullLine.size()), kFullLine);

  ResetAccessLog();
  EXPECT_STREQ(AccessLogText, "");
  EXPECT_EQ(LogFull.load(), 0);
  AppendAccessLog("next");
  EXPECT_STREQ(AccessLogText, "next\r\n");
}

TEST_F(AccessLogTest, AtTheCapOfItsTextEvenAnEmptyEntryDoesNotFit) {
  FillLog(32500);
  AppendAccessLog("12345678");  // now 32510 bytes
  ASSERT_EQ(std::strlen(AccessLogText), 32510u);
  AppendAccessLog("");
  EXPECT_EQ(LogFull.load(), 1);
  EXPECT_EQ(std::string(AccessLogText).substr(32510), kFullLine);
}

}  // namespace
