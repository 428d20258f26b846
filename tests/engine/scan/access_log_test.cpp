/*
 * Checks the text the access log builds, its size cap and its return to empty. FillLog brings the
 * log to a known length close to the cap, and each test then appends the few bytes that decide
 * between fitting and closing the log. An entry that does not fit is replaced by a fixed closing
 * line and sets LogFull, which holds until Clear.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/access_log.h"
#include "access_log_entries.h"

namespace {

const std::string kFullLine = "\x81\x45\x81\x45\x81\x45\r\n";

// Fills the log with entries of 98 bytes until its text holds length bytes,
// which must be a multiple of 100.
void FillLog(AccessLog& log, size_t length) {
  // 98 bytes and the CR LF make 100 for each entry, hence the multiple of 100.
  const std::string entry(98, 'p');
  for (size_t i = 0; i < length / 100; ++i)
    log.Append(entry.c_str());
  // A failed ASSERT leaves only this helper, not the test that called it.
  ASSERT_EQ(LogText(log).size(), length);
}

class AccessLogTest : public ::testing::Test {
 protected:
  AccessLog log_;
};

TEST_F(AccessLogTest, AppendsEachEntryWithCrLf) {
  log_.Append("C:\\a.txt");
  log_.Append("表");
  log_.Append("C:\\a.txt");
  EXPECT_EQ(LogText(log_), "C:\\a.txt\r\n表\r\nC:\\a.txt\r\n");
  EXPECT_EQ(log_.Entries(), (std::vector<std::string>{"C:\\a.txt", "表", "C:\\a.txt"}));
  EXPECT_EQ(log_.LogFull.load(), 0);
}

TEST_F(AccessLogTest, CapCountsEntryCrLfAndNul) {
  struct Case {
    size_t entryLength;
    bool fits;
  };
  // With CR LF and NUL, 9 bytes come to 32500 + 9 + 3 = 32512 and fit, while 10 bytes come to
  // 32513 and do not.
  for (const Case c : {Case{9, true}, Case{10, false}}) {
    log_.Clear();
    FillLog(log_, 32500);
    log_.Append(std::string(c.entryLength, 'e').c_str());
    const std::string text = LogText(log_);
    if (c.fits) {
      EXPECT_EQ(text.size(), 32500 + c.entryLength + 2);
      EXPECT_EQ(log_.LogFull.load(), 0);
    } else {
      EXPECT_EQ(text.substr(32500), kFullLine);
      EXPECT_EQ(log_.LogFull.load(), 1);
    }
  }
}

TEST_F(AccessLogTest, FullLogDropsLaterEntriesAndResetEmptiesIt) {
  FillLog(log_, 32500);
  log_.Append("1234567890");  // 32500 + 10 bytes of entry, just past the cap
  // By size alone this would fit, as 32508 + 1 + 3 is 32512 again. It is LogFull that keeps it
  // out.
  log_.Append("x");
  log_.Append("");
  const std::string text = LogText(log_);
  EXPECT_EQ(text.size(), 32500 + kFullLine.size());
  EXPECT_LE(text.size() + 1, 32520u);
  EXPECT_EQ(text.substr(text.size() - kFullLine.size()), kFullLine);
  // 325 filling entries and the closing line.
  EXPECT_EQ(log_.Entries().size(), 326u) << "the closing line is an entry of its own";
  EXPECT_EQ(log_.Entries().back(), "\x81\x45\x81\x45\x81\x45");

  log_.Clear();
  EXPECT_EQ(LogText(log_), "");
  EXPECT_TRUE(log_.IsEmpty());
  EXPECT_EQ(log_.LogFull.load(), 0);
  log_.Append("next");
  EXPECT_EQ(LogText(log_), "next\r\n");
}

TEST_F(AccessLogTest, AtTheCapOfItsTextEvenAnEmptyEntryDoesNotFit) {
  FillLog(log_, 32500);
  log_.Append("12345678");  // now 32510 bytes
  ASSERT_EQ(LogText(log_).size(), 32510u);
  // 32510 + 0 + 3 is 32513, one past the largest total that fits.
  log_.Append("");
  EXPECT_EQ(log_.LogFull.load(), 1);
  EXPECT_EQ(LogText(log_).substr(32510), kFullLine);
}

}  // namespace
