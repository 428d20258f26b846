// kestrine-grep with LOCATIONs of 260 to 1000 bytes: each is listed as not
// accessible and the other places are still searched; LOCATIONs that would
// not fit the location field are refused with the field's message.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "fixture.h"
#include "run_program.h"

namespace {

const std::string kHeading =
    "kestrine-grep: 以下のファイルやフォルダにアクセスできませんでした。\n";
// The messages are Japanese under a Japanese locale, as on Windows under
// the code page 932.
const std::vector<std::string> kJapanese = {"LC_ALL=ja_JP.UTF-8"};

TEST(GrepLongLocation, IsListedAsNotAccessibleAndTheSearchGoesOn) {
  TempFolder folder;
  const std::string file = folder.WriteFile("a.txt", "hit\n");
  for (size_t length : {260u, 261u, 700u, 1000u}) {
    std::string place = folder.path() + kPathSeparator;
    place += std::string(length - place.size(), 'n');
    const ProgramResult result = RunBuiltProgram(
        "kestrine-grep", {"--encoding=sjis", "--format=hits", "hit", place, file}, kJapanese);
    EXPECT_EQ(result.exitCode, 2) << length;
    EXPECT_EQ(result.out, "a.txt\t1\t" + file + "\t0\n") << length;
    EXPECT_EQ(result.err, kHeading + place + "\n") << length;
  }
}

TEST(GrepLongLocation, PlacesPastTheFieldAreRefused) {
  const std::string place(1000, 'n');
  const ProgramResult result =
      RunBuiltProgram("kestrine-grep", {"--encoding=sjis", "hit", place, place, place}, kJapanese);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "kestrine-grep: 検索対象のファイルが多すぎます。\n");
}

}  // namespace
