/*
 * Checks how a typed location is split into root and rest, and how it is resolved against real
 * files. The SplitPathRoot tests need no disk; the LocationTest ones build a small tree in a
 * temporary folder and compare the status and path from Normalize with what was typed. A wildcard
 * is replaced by the name it finds, while the rest of the text must come back as typed.
 */
#include "input/location.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "fixture.h"
#include "normalized.h"
#include "platform/paths.h"

namespace {

// A string rather than a char, so that + joins it to literals, whichever separator the platform
// has.
const std::string S(1, kPathSeparator);

// Work holds Src, Src holds Main.c and a header; 表 ends in the byte 0x5C.
class LocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Expected paths start from what Normalize gives for the temporary folder itself, so later
    // comparisons turn on the part a test adds.
    const Normalized temp = Normalize(folder_.path());
    ASSERT_EQ(temp.status, 0) << folder_.path();
    base_ = temp.path;
    folder_.MakeFolder("Work");
    folder_.MakeFolder("Work" + S + "Src");
    folder_.WriteFile("Work" + S + "Src" + S + "Main.c", "");
    folder_.WriteFile("Work" + S + "Src" + S + "Main.h", "");
    folder_.MakeFolder("資料表");
    folder_.WriteFile("資料表" + S + "ソース.c", "");
    folder_.WriteFile("a[1].txt", "");
  }

  TempFolder folder_;
  std::string base_;
};

// Moves the process into a folder for one test.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& path) {
    char previous[4096];
    // If getcwd fails, previous_ stays empty and the destructor does not try to go back.
    if (getcwd(previous, sizeof previous) != nullptr)
      previous_ = previous;
    changed_ = chdir(path.c_str()) == 0;
  }
  // A local object of a test is destroyed before the fixture's members, so the way back is taken
  // before folder_ goes.
  ~CurrentFolder() {
    if (!previous_.empty())
      (void)chdir(previous_.c_str());
  }
  bool changed() const { return changed_; }

 private:
  std::string previous_;
  bool changed_ = false;
};

TEST(SplitPathRoot, RootRelativeAndRelativeKeepTheWholeText) {
  struct Case {
    std::string location;
    int kind;
  };
  const std::vector<Case> cases = {
      {S + "work" + S + "src", kLocationRootRelative},
      {S, kLocationRootRelative},
      {"work" + S + "src", kLocationRelative},
      {".", kLocationRelative},
      {"..", kLocationRelative},
      {"表" + S + "x", kLocationRelative},
  };
  for (const Case& c : cases) {
    // The old contents show that both buffers are written: a root that is absent must come out as
    // an empty string.
    char root[kPathBufferSize] = "stale";
    char rest[kPathBufferSize] = "stale";
    EXPECT_EQ(SplitPathRoot(c.location.c_str(), root, rest), c.kind) << c.location;
    EXPECT_STREQ(root, "") << c.location;
    EXPECT_EQ(std::string(rest), c.location);
  }
}

TEST(SplitPathRoot, EmptyAndOverlongLocationsAreRefused) {
  char root[kPathBufferSize];
  char rest[kPathBufferSize];
  // The longest text that still leaves room for the NUL; one more byte has to be refused.
  const std::string longest(kPathBufferSize - 1, 'a');
  EXPECT_EQ(SplitPathRoot(longest.c_str(), root, rest), kLocationRelative);
  EXPECT_EQ(std::string(rest), longest);
  for (const std::string& bad : {std::string(), longest + "a"}) {
    // Cleared before each call, so that the error value read afterwards must come from that call.
    SetLastErrorValue(0);
    EXPECT_EQ(SplitPathRoot(bad.c_str(), root, rest), kSplitBadLength) << bad.size();
    EXPECT_EQ(GetLastErrorValue(), kErrorInvalidParameter);
    SetLastErrorValue(0);
    EXPECT_EQ(Normalize(bad).status, kNormalizeBadLength) << bad.size();
    EXPECT_EQ(GetLastErrorValue(), kErrorInvalidParameter);
  }
}

TEST(SplitPathRoot, WithoutDriveRootsDoubledSeparatorAndColonArePlainText) {
  if (kHasDriveAndNetworkRoots)
    GTEST_SKIP() << "this platform has drive and network roots";
  char root[kPathBufferSize];
  char rest[kPathBufferSize];
  EXPECT_EQ(SplitPathRoot("//server", root, rest), kLocationRootRelative);
  EXPECT_STREQ(rest, "//server");
  EXPECT_EQ(SplitPathRoot("c:work", root, rest), kLocationRelative);
  EXPECT_STREQ(root, "");
  EXPECT_STREQ(rest, "c:work");
}

TEST_F(LocationTest, KeepsTheShapeOfTheTypedPath) {
  const std::string src = base_ + S + "Work" + S + "Src";
  // Doubled separators, a final separator, "." and ".." are not tidied away, and the brackets of
  // a[1].txt are plain characters, not a set.
  const std::vector<std::string> kept = {
      src,
      src + S,
      base_ + S + "Work" + S + S + "Src",
      base_ + S + "Work" + S + ".." + S + "Work" + S + "Src",
      base_ + S + "Work" + S + "." + S + "Src" + S + "Main.c",
      base_ + S + "資料表" + S + "ソース.c",
      base_ + S + "資料表" + S,
      base_ + S + "a[1].txt",
  };
  for (const std::string& location : kept) {
    const Normalized result = Normalize(location);
    EXPECT_EQ(result.status, 0) << location;
    EXPECT_EQ(result.path, location);
  }
}

TEST_F(LocationTest, WildcardComponentBecomesTheMatchingName) {
  const std::string src = base_ + S + "Work" + S + "Src" + S;
  // Main.h lies in the same folder, so each pattern has to single out Main.c by its ending or its
  // length.
  for (const char* typed : {"*.c", "M?in.c", "*n.c"})
    EXPECT_EQ(Normalize(src + typed).path, src + "Main.c") << typed;
  // Wildcards work in middle components too: W* gives Work, S* gives Src, and the search goes on
  // inside the folder found.
  EXPECT_EQ(Normalize(base_ + S + "W*" + S + "S*" + S + "*.h").path, src + "Main.h");
}

TEST_F(LocationTest, MissingComponentFailsWhereverItIs) {
  // In turn: the last component missing, a middle one missing, a wildcard without a match, and a
  // name close to the existing a[1].txt.
  for (const std::string& location :
       {base_ + S + "Work" + S + "nothing", base_ + S + "nothing" + S + "Src",
        base_ + S + "Work" + S + "Src" + S + "*.cpp", base_ + S + "a1.txt"}) {
    EXPECT_EQ(Normalize(location).status, kNormalizeNotFound) << location;
    EXPECT_NE(GetLastErrorValue(), 0u) << "the file system's reason stays";
  }
}

TEST_F(LocationTest, RelativeAndRootRelativeLocationsStayAsTyped) {
  const CurrentFolder inside(folder_.path());
  ASSERT_TRUE(inside.changed());
  // The third location leaves the temporary folder through ".." and comes back by the folder's own
  // name.
  for (const std::string& location : {"Work" + S + "Src", "." + S + "Work" + S + "Src" + S,
                                      ".." + S + FileNameOfPath(base_.c_str()) + S + "Work"}) {
    EXPECT_EQ(Normalize(location).path, location);
  }
  // Work holds just the folder Src, so the search must not go down to Main.c.
  EXPECT_EQ(Normalize("Work" + S + "*.c").status, kNormalizeNotFound);
  // The same folder from the root of the current drive.
  const std::string fromRoot = base_.substr(base_.find(S));
  EXPECT_EQ(Normalize(fromRoot + S + "Work").path, fromRoot + S + "Work");
}

// A listed name longer than its typed component can carry the result past
// its buffer: up to 259 bytes it is built, beyond it fails.
TEST_F(LocationTest, ExpansionPastTheBufferFails) {
  const size_t folderLength = 241;
  // Without this check the unsigned subtraction below would wrap round. With a base of 20 bytes
  // the name is "L" and 219 times x: 20 + 1 + 220 = 241.
  if (base_.size() + 2 > folderLength)
    GTEST_SKIP() << "temporary folder too long: " << base_;
  const std::string name = "L" + std::string(folderLength - base_.size() - 2, 'x');
  folder_.MakeFolder(name);
  const auto upward = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
      text += S + "..";
    return text;
  };
  // 241 bytes and six times three make 259. The typed text stays short because L* stands for the
  // long name, so it is the result that meets the limit.
  const Normalized longest = Normalize(base_ + S + "L*" + upward(6));
  EXPECT_EQ(longest.status, 0);
  EXPECT_EQ(longest.path, base_ + S + name + upward(6));
  EXPECT_EQ(longest.path.size(), static_cast<size_t>(kPathBufferSize - 1));
  // A seventh step up would make 262 bytes.
  EXPECT_EQ(Normalize(base_ + S + "L*" + upward(7)).status, kNormalizeTooLong);
  EXPECT_EQ(GetLastErrorValue(), kErrorFilenameTooLong);
  // 256 bytes built, and "xyz" after a separator would make the lookup 260.
  EXPECT_EQ(Normalize(base_ + S + "L*" + upward(5) + S + "xyz").status, kNormalizeTooLong);
}

}  // namespace
