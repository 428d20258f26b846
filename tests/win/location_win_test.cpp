/*
 * Checks how a typed Windows location is split into root and rest, and how normalizing gives its
 * names the case in which the disk lists them. Plain tests cover what needs no folder: the split,
 * a network name without a share, and roots standing alone. The fixture's tests build a small
 * tree, type its path in lower case or with slashes, and expect paths built on the normalized
 * base_ from SetUp. Double-byte names run through both groups, since their trail bytes can equal a
 * backslash or a letter.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files.h"
#include "fixture.h"
#include "normalized.h"
#include "input/location.h"
#include "run_program.h"

namespace {

// Lower-cases the ASCII letters of a path that holds no double-byte text.
std::string LowerAscii(std::string text) {
  // Works byte by byte: a trail byte between A and Z would change too and turn its character into
  // another, so callers append Japanese names after this call.
  for (char& c : text)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Work holds Src, Src holds Main.c; ソース表 (both ソ and 表 end in 0x5C)
// holds Data.txt.
class LocationWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Expected paths are built on the normalized spelling, as the temporary path itself may be
    // given in another case.
    const Normalized temp = Normalize(folder_.path());
    ASSERT_EQ(temp.status, 0) << folder_.path();
    base_ = temp.path;
    folder_.MakeFolder("Work");
    folder_.MakeFolder("Work\\Src");
    folder_.WriteFile("Work\\Src\\Main.c", "");
    folder_.MakeFolder("ソース表");
    folder_.WriteFile("ソース表\\Data.txt", "");
  }

  TempFolder folder_;
  std::string base_;
};

TEST(SplitPathRootWin, ClassesRootsAndRests) {
  struct Case {
    std::string location;
    int kind;
    std::string root;
    std::string rest;
  };
  // In each case root and rest joined give the location as typed. A bytewise search for the
  // backslash would cut the server name 表 in the middle.
  const std::vector<Case> cases = {
      {"\\\\server\\share\\work", kLocationNetwork, "\\\\server\\share", "\\work"},
      {"\\\\server\\share", kLocationNetwork, "\\\\server\\share", ""},
      {"\\\\表\\share\\x", kLocationNetwork, "\\\\表\\share", "\\x"},
      {"\\\\server\\資料表\\x", kLocationNetwork, "\\\\server\\資料表", "\\x"},
      {"c:\\work", kLocationDrive, "c:", "\\work"},
      {"c:", kLocationDrive, "c:", ""},
      {"c:work", kLocationDrive, "c:", "work"},
      {"\\work", kLocationRootRelative, "", "\\work"},
      {"work\\src", kLocationRelative, "", "work\\src"},
      {"表\\x", kLocationRelative, "", "表\\x"},
      // A slash separates as a backslash does, as Windows takes it; the
      // root and the rest stay as typed.
      {"//server/share/work", kLocationNetwork, "//server/share", "/work"},
      {"\\/server\\share", kLocationNetwork, "\\/server\\share", ""},
      {"/\\表/share\\x", kLocationNetwork, "/\\表/share", "\\x"},
      {"c:/work", kLocationDrive, "c:", "/work"},
      {"/work/src", kLocationRootRelative, "", "/work/src"},
      {"work/src", kLocationRelative, "", "work/src"},
  };
  for (const Case& c : cases) {
    char root[kPathBufferSize];
    char rest[kPathBufferSize];
    // Both buffers start uninitialized, so an empty root or rest has to be written as an empty
    // string too.
    EXPECT_EQ(SplitPathRoot(c.location.c_str(), root, rest), c.kind) << c.location;
    EXPECT_EQ(std::string(root), c.root) << c.location;
    EXPECT_EQ(std::string(rest), c.rest) << c.location;
  }
}

TEST(SplitPathRootWin, NetworkNameWithoutShareFailsWithoutLookup) {
  char root[kPathBufferSize];
  char rest[kPathBufferSize];
  // The 0x5C of 表 is no separator after the server name.
  for (const char* location : {"\\\\server", "\\\\表", "\\\\", "//server", "\\/表", "//"}) {
    EXPECT_EQ(SplitPathRoot(location, root, rest), kSplitNoShare) << location;
    // Cleared first, so that the value read below was set by Normalize.
    SetLastErrorValue(0);
    EXPECT_EQ(Normalize(location).status, kNormalizeNoShare) << location;
    EXPECT_EQ(GetLastErrorValue(), kErrorInvalidParameter) << "no lookup replaced it";
  }
}

TEST(NormalizeLocationWin, RootsAloneAreUpperCasedAndNotLookedUp) {
  struct Case {
    std::string location;
    std::string normalized;
  };
  // ツ is 83 63: its trail byte is the letter c and stays as it is.
  const std::vector<Case> cases = {
      {"\\\\server\\share", "\\\\SERVER\\SHARE"},
      {"\\\\server\\share\\", "\\\\SERVER\\SHARE\\"},
      {"\\\\srvツ\\share", "\\\\SRVツ\\SHARE"},
      {"//server/share/", "\\\\SERVER\\SHARE\\"},
      {"/\\srv表/share", "\\\\SRV表\\SHARE"},
      {"c:", "C:"},
      {"q:", "Q:"},
  };
  // No drive Q: or server is needed, as a root alone is not looked up. Slashes come out as
  // backslashes, and a final separator is kept.
  for (const Case& c : cases) {
    const Normalized result = Normalize(c.location);
    EXPECT_EQ(result.status, 0) << c.location;
    EXPECT_EQ(result.path, c.normalized);
  }
}

TEST_F(LocationWinTest, TypedCaseGivesWayToTheListedCase) {
  const std::string typed = LowerAscii(base_);
  const std::string src = base_ + "\\Work\\Src";
  struct Case {
    std::string location;
    std::string normalized;
  };
  // A wildcard in the last component is replaced by the listed name it matches, while \"..\" stays
  // in the path instead of being folded away.
  const std::vector<Case> cases = {
      {typed + "\\work\\src", src},
      {typed + "\\work\\src\\", src + "\\"},
      {typed + "\\work\\..\\work\\src", base_ + "\\Work\\..\\Work\\Src"},
      {typed + "\\work\\src\\*.C", src + "\\Main.c"},
      {typed + "\\WORK\\SRC\\main.?", src + "\\Main.c"},
      {typed + "\\ソース表\\data.TXT", base_ + "\\ソース表\\Data.txt"},
  };
  ASSERT_EQ(typed.substr(0, 2), "c:") << "the temporary folder lies on C:";
  for (const Case& c : cases) {
    const Normalized result = Normalize(c.location);
    EXPECT_EQ(result.status, 0) << c.location;
    EXPECT_EQ(result.path, c.normalized);
  }
  // The last error is read straight afterwards, before another call can replace it.
  EXPECT_EQ(Normalize(typed + "\\work\\nothing").status, kNormalizeNotFound);
  EXPECT_EQ(GetLastErrorValue(), kErrorFileNotFound);
}

// As one component "work/src" was looked up as "src" in the folder above:
// the search went to Src beside Work, another folder, and said nothing.
TEST_F(LocationWinTest, SlashesNameTheFoldersThatBackslashesName) {
  const std::string hit = folder_.WriteFile("Work\\Src\\hit.c", "hit\n");
  // A decoy: if the slash were missed, the search would land here and report other.c instead of
  // hit.c.
  folder_.MakeFolder("Src");
  folder_.WriteFile("Src\\other.c", "hit\n");
  const std::string typed = LowerAscii(base_);
  // Bytes from 0x80 up are negative as signed chars. A double-byte character in the path could be
  // damaged by the lower-casing or the replacing of 0x5C below.
  ASSERT_TRUE(std::all_of(typed.begin(), typed.end(), [](char c) { return c > 0; })) << typed;
  std::string slashed = typed;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  const std::string src = base_ + "\\Work\\Src";
  struct Case {
    std::string location;
    std::string normalized;
  };
  const std::vector<Case> cases = {
      {typed + "\\work/src", src},
      {slashed + "/work/src", src},
      {slashed + "/work/src/", src + "\\"},
      {slashed + "/work\\src/MAIN.?", src + "\\Main.c"},
      {typed + "/work/../work/src", base_ + "\\Work\\..\\Work\\Src"},
      {typed + "/ソース表/data.TXT", base_ + "\\ソース表\\Data.txt"},
  };
  for (const Case& c : cases) {
    const Normalized result = Normalize(c.location);
    EXPECT_EQ(result.status, 0) << c.location;
    EXPECT_EQ(result.path, c.normalized);
  }
  // The same location goes through the real program, whose output must name hit.c by its path with
  // backslashes.
  const ProgramResult grep = RunBuiltProgram(
      "kestrine-grep", {"--encoding=sjis", "--format=hits", "hit", slashed + "/work/src"});
  EXPECT_EQ(grep.exitCode, 0) << grep.err;
  EXPECT_EQ(grep.out, "hit.c\t1\t" + hit + "\t0\n");
}

TEST_F(LocationWinTest, DriveRelativeLocationIsLookedUpInTheDrivesCurrentFolder) {
  // The current folder belongs to the whole process. It is restored before the results are
  // checked, and no assertion stands between, since one that failed would leave the process inside
  // the temporary folder.
  char previous[MAX_PATH];
  ASSERT_NE(GetCurrentDirectoryA(sizeof previous, previous), 0u);
  ASSERT_TRUE(SetCurrentDirectoryA(base_.c_str()));
  const Normalized relative = Normalize("c:work\\src");
  const Normalized slashed = Normalize("c:work/src");
  // Without its first two characters, the drive, base_ is a path from the root of the current
  // drive.
  const Normalized rootRelative = Normalize(LowerAscii(base_.substr(2)) + "\\work");
  SetCurrentDirectoryA(previous);
  EXPECT_EQ(relative.status, 0);
  // The location stays relative to the drive's folder: names take their listed case, but base_ is
  // not inserted.
  EXPECT_EQ(relative.path, "C:Work\\Src");
  EXPECT_EQ(slashed.path, "C:Work\\Src");
  EXPECT_EQ(rootRelative.path, base_.substr(2) + "\\Work");
}

}  // namespace
