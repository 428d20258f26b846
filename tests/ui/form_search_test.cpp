/*
 * Runs searches through RunFormSearchJob against a RecordingForm, whose fields stand for what the
 * user typed and whose events list takes down, in order, what the job does to the form. A job goes
 * from reading the options through checking the fields, saving them, searching, and reporting, to
 * a closing end event. Comparing the event list as a whole therefore checks both that a step
 * happened and that nothing came between or after. The log, the stop request and the finding flag
 * live in a SearchRun that the caller hands in, and the files searched lie in a temporary folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "platform/buffer_sizes.h"
#include "recording_form.h"
#include "scan/access_log.h"
#include "scan/search_run.h"

namespace {

using Events = std::vector<std::string>;

// The prefix "inform:" is 7 bytes long, and TheNoMatchMessageIsShiftJis cuts it off by that
// number; changing the prefix means changing the number there.
const std::string kNothingFound = "inform:検索文字に一致する行はありません。";
// The events up to the last save when the form's options are left at their default, here mode 1. A
// test that sets other options cannot use this list, because the mode is part of the last event.
const Events kSaves = {"options", "save:target", "save:patterns", "save:strings", "save:mode1"};

// Keeps a path that holds blanks together as one location; unquoted, "no such folder" would be
// split at its blanks.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Gives two bytes for each character, so Kanji(127) is 254 bytes and Kanji(128) is 256.
std::string Kanji(int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += "\x8C\x9F";  // 検
  return text;
}

// Joins the lists in the order given, so that an expected run can be put together from kSaves and
// the events special to a test.
Events Concat(std::initializer_list<Events> parts) {
  Events all;
  for (const Events& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

// GoogleTest builds this fixture anew for each test, so neither the run's state nor the files pass
// from one test to the next. Within a test that runs several jobs, they share run_.
class FormSearchTest : public ::testing::Test {
 protected:
  SearchRun run_;
  TempFolder folder;
};

TEST_F(FormSearchTest, TheNoMatchMessageIsShiftJis) {
  // The expected messages in these tests are literals whose bytes depend on the encoding the
  // source is compiled in. Spelling one out in hexadecimal makes a wrong encoding show up here.
  EXPECT_EQ(kNothingFound.substr(7),
            "\x8c\x9f\x8d\xf5\x95\xb6\x8e\x9a\x82\xc9\x88\xea\x92\x76\x82\xb7\x82\xe9\x8d\x73"
            "\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42");
}

TEST_F(FormSearchTest, RefusedInputWarnsOnceAndSavesNothing) {
  // One string more than the 32 that ThirtyTwoStringsAreSearched accepts. The text is only 122
  // bytes (10 of 3 and 23 of 4), well within the 255 that the field holds, so it is the count that
  // is refused and not the length.
  std::string thirtyThree;
  for (int i = 0; i < 33; ++i)
    thirtyThree += "s" + std::to_string(i) + " ";
  struct Case {
    std::string location, fileTypes, strings, warning;
  };
  const Case cases[] = {
      {"", "*", "x", "検索場所の欄が未記入です。"},
      {"  \t ", "*", "x", "検索場所の欄が未記入です。"},
      {"\"c:\\work", "*", "x", "検索場所の欄に不整合な引用符があります。"},
      {".", "", "x", "検索対象の欄が未記入です。"},
      {".", "   ", "x", "検索対象の欄が未記入です。"},
      {".", "'*.c", "x", "検索対象の欄に不整合な引用符があります。"},
      {".", "*", "", "検索文字の欄が未記入です。"},
      {".", "*", "  ", "検索文字の欄が未記入です。"},
      {".", "*", "'abc", "検索文字の欄に不整合な引用符や未定義の￥文字があります。"},
      {".", "*", "a\\x", "検索文字の欄に不整合な引用符や未定義の￥文字があります。"},
      {".", "*", "abc\\", "検索文字の欄に不整合な引用符や未定義の￥文字があります。"},
      {".", "*", thirtyThree, "検索文字が多すぎです。"},
      // A text that does not fit its buffer is never cut: 128 kanji need
      // 256 bytes and the NUL.
      {std::string(kLocationTextSize, 'L'), "*", "x", "検索場所の欄が長すぎます。"},
      {".", std::string(kFileTypeTextSize, 'T'), "x", "検索対象の欄が長すぎます。"},
      {".", "*", Kanji(128), "検索文字の欄が長すぎます。"},
      // The first failing field decides, in the order of the form.
      {"", "", "", "検索場所の欄が未記入です。"},
      {".", "'", "a\\x", "検索対象の欄に不整合な引用符があります。"},
  };
  for (const Case& c : cases) {
    RecordingForm form;
    form.location = c.location;
    form.fileTypes = c.fileTypes;
    form.strings = c.strings;
    RunFormSearchJob(form, run_);
    // The options are read first: they tell how the strings are split.
    EXPECT_EQ(form.events, (Events{"options", "warn:" + c.warning, "end:0"}))
        << c.location << "|" << c.fileTypes << "|" << c.strings;
  }
}

TEST_F(FormSearchTest, FailedSaveShowsItsErrorStopsSavingAndEndsTheProgram) {
  struct Case {
    std::string failing, error;
    Events saves;
  };
  // The failing save is still recorded, since it was tried, and the ones after it are missing. The
  // failing name is "mode" while its event reads "save:mode1", with the options added.
  const Case cases[] = {
      {"target", "検索場所を保存できません。", {"save:target"}},
      {"patterns", "ファイルの種類を保存できません。", {"save:target", "save:patterns"}},
      {"strings", "検索文字列を保存できません。", {"save:target", "save:patterns", "save:strings"}},
      {"mode",
       "検索オプションを保存できません。",
       {"save:target", "save:patterns", "save:strings", "save:mode1"}},
  };
  for (const Case& c : cases) {
    RecordingForm form;
    form.location = folder.path();
    form.strings = "x";
    form.failingSave = c.failing;
    RunFormSearchJob(form, run_);
    // The error is followed directly by end:1, with no clear-results between them: after a failed
    // save no search is started. Refused input, by contrast, ends with 0.
    EXPECT_EQ(form.events, Concat({{"options"}, c.saves, {"error:" + c.error, "end:1"}}))
        << c.failing;
  }
}

TEST_F(FormSearchTest, ThirtyTwoStringsAreSearched) {
  std::string strings, line;
  // The semicolon closes each word, so that "w1;" is not found inside "w10;" or "w11;". Without it
  // a string could be satisfied by another string's word.
  for (int i = 0; i < 32; ++i) {
    strings += "w" + std::to_string(i) + "; ";
    line += "w" + std::to_string(i) + ";";
  }
  folder.WriteFile("all.txt", "w0;\n" + line + "\n");
  RecordingForm form;
  form.location = folder.path();
  form.strings = strings;
  RunFormSearchJob(form, run_);
  ASSERT_EQ(form.hits.size(), 1u);
  EXPECT_EQ(form.hits[0].lineNumber, 2);
}

TEST_F(FormSearchTest, SearchesExistingLocationsAndLogsMissingOnesAsTyped) {
  const std::string file = folder.WriteFile("a.txt", "one\nfind me\n");
  const std::string missing = folder.Child("no such folder");
  RecordingForm form;
  // The missing location comes first, which shows that it does not keep the one after it from
  // being searched.
  form.location = Quoted(missing) + " " + Quoted(folder.path());
  // The pattern is in capitals and the file's extension is not; the hit expected below needs a
  // comparison that ignores case.
  form.fileTypes = "*.TXT";
  form.strings = "\"find me\"";
  RunFormSearchJob(form, run_);

  EXPECT_EQ(form.hits, (std::vector<RecordedHit>{{"a.txt", 2, file, 0}}));
  // The log shows the missing path without the quotes it was typed in, ended by CR LF.
  EXPECT_EQ(form.events, Concat({kSaves,
                                 {"clear-preview", "clear-results", "hit", "reload", "select-first",
                                  "access-log:" + missing + "\r\n", "clear-status", "end:0"}}));
}

TEST_F(FormSearchTest, AccessLogComesBeforeTheNoMatchInformation) {
  folder.WriteFile("a.txt", "nothing here\n");
  const std::string missing = folder.Child("gone");
  RecordingForm form;
  form.location = Quoted(folder.path()) + " " + Quoted(missing);
  form.strings = "absent";
  RunFormSearchJob(form, run_);
  EXPECT_TRUE(form.hits.empty());
  EXPECT_EQ(form.events,
            Concat({kSaves,
                    {"clear-preview", "clear-results", "reload", "access-log:" + missing + "\r\n",
                     "clear-status", kNothingFound, "end:0"}}));
}

TEST_F(FormSearchTest, ANewSearchStartsWithAnEmptyLogAndNoFinding) {
  // Leaves the run as an earlier search might have. If the job did not reset it, the log text
  // would add an access-log event and the finding flag would suppress the no-match message; the
  // list below has neither fault.
  run_.log.Append("left over");
  run_.FoundAny = 1;
  folder.WriteFile("a.txt", "x\n");
  RecordingForm form;
  form.location = folder.path();
  form.strings = "absent";
  RunFormSearchJob(form, run_);
  EXPECT_EQ(form.events, Concat({kSaves,
                                 {"clear-preview", "clear-results", "reload", "clear-status",
                                  kNothingFound, "end:0"}}));
}

TEST_F(FormSearchTest, StopKeepsTheRowsFoundSoFar) {
  folder.WriteFile("a.txt", "hit\nhit\n");
  folder.WriteFile("b.txt", "hit\n");
  const std::string missing = folder.Child("missing");
  RecordingForm form;
  form.location = Quoted(folder.path()) + " " + Quoted(missing);
  form.strings = "hit";
  // The stop is requested from within the first hit, so neither the second line of a.txt nor b.txt
  // adds a row.
  form.onHit = [this](const RecordedHit&) { run_.StopRequested = 1; };
  RunFormSearchJob(form, run_);
  EXPECT_EQ(form.hits.size(), 1u);
  EXPECT_EQ(form.events, Concat({kSaves,
                                 {"clear-preview", "clear-results", "hit", "reload", "select-first",
                                  "access-log:" + missing + "\r\n", "clear-status", "end:0"}}))
      << "after a stop the remaining locations are still normalised and logged";
}

TEST_F(FormSearchTest, SavesAndSearchesWithTheOptionsReadBeforeSaving) {
  folder.WriteFile("a.txt", "ABC\nabc\n");
  RecordingForm form;
  form.location = folder.path();
  form.strings = "abc";
  form.options = MODE_MATCH_CASE | MODE_BINARY;
  RunFormSearchJob(form, run_);
  ASSERT_EQ(form.hits.size(), 1u);
  EXPECT_EQ(form.hits[0].lineNumber, 2);
  // Index 4 is the save of the mode, after the options and the saves of target, patterns and
  // strings.
  EXPECT_EQ(form.events[4], "save:mode18");
}

// With MODE_REGEX each string is a pattern whose backslashes are its own,
// and one that does not compile is refused with the warning that says
// where, before anything is saved.
TEST_F(FormSearchTest, RegularExpressionsSearchOrAreRefusedWithWhere) {
  folder.WriteFile("a.txt", "a=1\n\x90\xDD\x92\xE8 = 42\nx\n");  // 設定 = 42
  RecordingForm form;
  form.location = folder.path();
  form.strings = "\x90\xDD\x92\xE8\\s*=\\s*\\d+";
  form.options = MODE_REGEX;
  RunFormSearchJob(form, run_);
  ASSERT_EQ(form.hits.size(), 1u);
  EXPECT_EQ(form.hits[0].lineNumber, 2);
  EXPECT_EQ(form.events[4], "save:mode32");

  // A fresh form, because events pile up in the form and not in the run; the list below must hold
  // the refused job alone.
  RecordingForm refused;
  refused.location = folder.path();
  refused.strings = "ab(c";
  refused.options = MODE_REGEX;
  RunFormSearchJob(refused, run_);
  EXPECT_EQ(
      refused.events,
      (Events{"options",
              "warn:検索文字の正規表現が正しくありません（3 文字目の「(」が閉じていません）。",
              "end:0"}));
  EXPECT_TRUE(refused.hits.empty());
}

TEST_F(FormSearchTest, TheEncodingSettingReachesTheSearch) {
  // The file's bytes E6 A4 9C do not contain the string's 8C 9F, so a hit is possible only when
  // the file is recognised as UTF-8.
  folder.WriteFile("u.txt", "\xE6\xA4\x9C\n");  // 検 in UTF-8
  for (const bool detects : {true, false}) {
    RecordingForm form;
    form.location = folder.path();
    form.strings = "\x8C\x9F";  // 検 in Shift-JIS
    form.detectsEncodings = detects;
    RunFormSearchJob(form, run_);
    EXPECT_EQ(form.hits.size(), detects ? 1u : 0u) << detects;
  }
}

TEST_F(FormSearchTest, TheLongestTextsThatFitTheirBuffersAreSearchedWhole) {
  // 127 kanji and a blank fill the 255 bytes of the string field; the
  // string is the kanji alone.
  folder.WriteFile("a.txt", "x\n" + Kanji(127) + "\n");
  RecordingForm form;
  const std::string location = Quoted(folder.path());
  // Padding with blanks to one byte below the buffer size leaves room for just the NUL. The blanks
  // come after the closing quote and so do not belong to the path.
  form.location = location + std::string(kLocationTextSize - 1 - location.size(), ' ');
  // The asterisk and size - 2 blanks make size - 1 bytes, again the longest text that fits.
  form.fileTypes = "*" + std::string(kFileTypeTextSize - 2, ' ');
  form.strings = Kanji(127) + " ";
  // 127 kanji of 2 bytes and one blank make 255. If the buffer size changes, this stops the test
  // before it checks a length that is no longer the limit.
  ASSERT_EQ(form.strings.size(), static_cast<size_t>(kStringTextSize - 1));
  RunFormSearchJob(form, run_);
  ASSERT_EQ(form.hits.size(), 1u);
  EXPECT_EQ(form.hits[0].lineNumber, 2);
}

}  // namespace
