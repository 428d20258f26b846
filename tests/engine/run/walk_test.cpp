#include "run/walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "access_log_entries.h"
#include "platform/files.h"
#include "fixture.h"
#include "recording_sink.h"
#include "run/file_scans.h"
#include "scan_helpers.h"
#include "scan/search_run.h"

namespace {

const std::string S(1, kPathSeparator);

// What one walk did: the files it had scanned and the hits they gave.
struct WalkResult {
  std::vector<std::string> scanned;
  std::vector<RecordedHit> hits;
};

// Each walk of a test is a walk of one run, whose flags and log carry over
// from walk to walk.
class WalkTest : public ::testing::Test {
 protected:
  WalkResult Walk(SearchOptions options, const std::string& path,
                  std::vector<const char*> types = {"*.c"},
                  std::vector<std::string> strings = {"hit"},
                  std::function<void(const RecordedHit&)> onHit = nullptr) {
    RecordingSink sink;
    sink.onHit = std::move(onHit);
    run_.sink = &sink;
    const PreparedScanner scanner(options, std::move(strings));
    EXPECT_TRUE(scanner.prepared());
    FileScans files(scanner.search(), run_, 1);
    WalkLocation(options, path.c_str(), static_cast<int>(types.size()), types.data(), files);
    files.Finish();
    run_.sink = nullptr;
    return {Sorted(sink.statuses), sink.hits};
  }

  // The entries of the AccessLog, sorted: the file system chooses the order.
  std::vector<std::string> LoggedPaths() const { return Sorted(AccessLogEntries(run_.log)); }

  // top.c, notes.txt, sub/inner.c, sub/deeper/deep.c: each .c holds "hit".
  void MakeTree() {
    folder_.WriteFile("top.c", "hit\n");
    folder_.WriteFile("notes.txt", "hit\n");
    folder_.MakeFolder("sub");
    folder_.WriteFile("sub" + S + "inner.c", "hit\n");
    folder_.MakeFolder("sub" + S + "deeper");
    folder_.WriteFile("sub" + S + "deeper" + S + "deep.c", "hit\n");
  }
  std::string P(const std::string& relative) const { return folder_.Child(relative); }

  SearchRun run_;
  TempFolder folder_;
};

TEST_F(WalkTest, SubfolderOptionDecidesHowDeepTheWalkGoes) {
  MakeTree();
  EXPECT_EQ(Walk(0, folder_.path()).scanned, std::vector<std::string>{P("top.c")});
  const WalkResult all = Walk(MODE_SUBFOLDERS, folder_.path());
  EXPECT_EQ(all.scanned,
            Sorted({P("top.c"), P("sub" + S + "inner.c"), P("sub" + S + "deeper" + S + "deep.c")}));
  EXPECT_EQ(all.hits.size(), 3u);
  EXPECT_TRUE(LoggedPaths().empty());
}

// A pattern with "!" leaves out files, or with a separator at its end
// folders and all below them; without a pattern that takes files, every
// other file is taken.
TEST_F(WalkTest, PatternsWithAnExclamationMarkLeaveFilesAndFoldersOut) {
  MakeTree();
  const struct {
    std::vector<const char*> types;
    std::vector<std::string> scanned;
  } cases[] = {
      {{"*.c", "!inner.c"}, {P("top.c"), P("sub" + S + "deeper" + S + "deep.c")}},
      {{"*.c", "!sub/"}, {P("top.c")}},
      {{"*.c", "!deeper/"}, {P("top.c"), P("sub" + S + "inner.c")}},
      {{"!*.c"}, {P("notes.txt")}},
      {{"!deeper/", "!*.txt"}, {P("top.c"), P("sub" + S + "inner.c")}},
      {{"*.c", "!*"}, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Walk(MODE_SUBFOLDERS, folder_.path(), c.types).scanned, Sorted(c.scanned))
        << c.types.back();
  EXPECT_TRUE(LoggedPaths().empty());
}

TEST_F(WalkTest, FolderEndingInSeparatorGetsNoSecondOne) {
  MakeTree();
  EXPECT_EQ(Walk(0, folder_.path() + S).scanned, std::vector<std::string>{P("top.c")});
  EXPECT_TRUE(LoggedPaths().empty());
}

TEST_F(WalkTest, SingleFileIsSearchedWhenItsNameMatchesAType) {
  MakeTree();
  const std::string file = P("sub" + S + "inner.c");
  for (SearchOptions options : {0, MODE_SUBFOLDERS})
    EXPECT_EQ(Walk(options, file).scanned, std::vector<std::string>{file}) << options;
  EXPECT_TRUE(Walk(MODE_SUBFOLDERS, P("notes.txt")).scanned.empty());
  EXPECT_EQ(Walk(0, P("notes.txt"), {"*.c", "*.h", "NOTES.*"}).scanned,
            std::vector<std::string>{P("notes.txt")})
      << "any of the types, letters in any case";
}

TEST_F(WalkTest, BinaryModeComparesRawBytes) {
  const std::string file = folder_.WriteFile("case.c", "HIT\n");
  EXPECT_EQ(Walk(0, file).hits.size(), 1u) << "the text scan folds case";
  EXPECT_TRUE(Walk(MODE_BINARY, file).hits.empty()) << "the binary scan does not";
  EXPECT_EQ(Walk(MODE_BINARY, file, {"*.c"}, {"HIT"}).hits.size(), 1u);
}

TEST_F(WalkTest, PathThatCannotBeExaminedIsLogged) {
  const std::string missing = P("missing");
  EXPECT_TRUE(Walk(MODE_SUBFOLDERS, missing).scanned.empty());
  EXPECT_EQ(LoggedPaths(), std::vector<std::string>{missing});
}

TEST_F(WalkTest, EmptyFolderIsNoFailure) {
  folder_.MakeFolder("empty");
  EXPECT_TRUE(Walk(MODE_SUBFOLDERS, P("empty")).scanned.empty());
  EXPECT_TRUE(LoggedPaths().empty());
}

TEST_F(WalkTest, FolderThatCannotBeListedIsLoggedOnceAndTheWalkGoesOn) {
  MakeTree();
  const std::string locked = P("sub");
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  ListedEntry entry;
  const ListingHandle listing = StartListing((locked + S + "*").c_str(), &entry);
  if (listing != kNoListing) {
    CloseListing(listing);
    chmod(locked.c_str(), 0755);
    // Root, and file systems without mode bits, list the folder all the same.
    GTEST_SKIP() << "folder rights are not enforced here";
  }
  const WalkResult result = Walk(MODE_SUBFOLDERS, folder_.path());
  chmod(locked.c_str(), 0755);
  EXPECT_EQ(result.scanned, std::vector<std::string>{P("top.c")});
  EXPECT_EQ(LoggedPaths(), std::vector<std::string>{locked});
}

TEST_F(WalkTest, StopEndsTheWalkBeforeTheNextFile) {
  MakeTree();
  folder_.WriteFile("second.c", "hit\n");
  folder_.WriteFile("third.c", "hit\n");
  const WalkResult stopped = Walk(MODE_SUBFOLDERS, folder_.path(), {"*.c"}, {"hit"},
                                  [this](const RecordedHit&) { run_.StopRequested.store(1); });
  EXPECT_EQ(stopped.scanned.size(), 1u);
  EXPECT_EQ(stopped.hits.size(), 1u);

  // Still stopped: nothing is examined, and the log keeps what it had.
  run_.log.Append("earlier");
  EXPECT_TRUE(Walk(MODE_SUBFOLDERS, folder_.path()).scanned.empty());
  EXPECT_TRUE(Walk(0, P("missing")).scanned.empty());
  EXPECT_EQ(LoggedPaths(), std::vector<std::string>{"earlier"});
}

// The excluded file, such as kestrine-grep's own output inside the tree, is
// passed over without a word, under any name that reaches it.
TEST_F(WalkTest, ExcludedFileIsNeverSearched) {
  MakeTree();
  const std::string output = folder_.WriteFile("out.c", "hit\n");
  FileIdentity identity;
  ASSERT_EQ(ReadPathIdentity(output.c_str(), &identity), 0);
  run_.SetExcludedFile(&identity);
  const WalkResult excluded = Walk(MODE_SUBFOLDERS, folder_.path());
  const WalkResult named = Walk(0, output);
  run_.SetExcludedFile(nullptr);
  std::vector<std::string> hitPaths;
  for (const RecordedHit& hit : excluded.hits)
    hitPaths.push_back(hit.fullPath);
  EXPECT_EQ(Sorted(hitPaths),
            Sorted({P("top.c"), P("sub" + S + "inner.c"), P("sub" + S + "deeper" + S + "deep.c")}));
  EXPECT_TRUE(named.hits.empty());
  EXPECT_TRUE(LoggedPaths().empty()) << LogText(run_.log);
  EXPECT_EQ(Walk(0, output).hits.size(), 1u) << "searched again once no longer excluded";
}

// Paths past the 259 bytes of a path buffer are logged in full, never cut,
// and the walk goes on with the next entry. Windows makes such a tree only
// through wide paths: see walk_win_test.
TEST_F(WalkTest, PathsPastTheBufferAreLoggedAndTheWalkGoesOn) {
  if (kHasDriveAndNetworkRoots)
    GTEST_SKIP() << "covered with wide paths in the Windows suite";
  // A folder whose path is 250 bytes, made of two components.
  const size_t topLength = 250;
  const std::string& base = folder_.path();
  ASSERT_LT(base.size() + 4, topLength) << base;
  const size_t pieces = topLength - base.size() - 2;
  const std::string first(pieces / 2, 'a');
  const std::string second(pieces - pieces / 2, 'b');
  folder_.MakeFolder(first);
  const std::string top = folder_.MakeFolder(first + S + second);
  ASSERT_EQ(top.size(), topLength);
  const std::string relative = first + S + second + S;

  const std::string fits = folder_.WriteFile(relative + "abcd12.c", "hit\n");   // 259 bytes
  const std::string over = folder_.WriteFile(relative + "abcd123.c", "hit\n");  // 260
  const std::string farFile = folder_.WriteFile(relative + std::string(60, 'f') + ".c", "hit\n");
  const std::string farFolder = folder_.MakeFolder(relative + std::string(60, 'd'));
  // 258 bytes: its listing pattern would need 260.
  const std::string unlistable = folder_.MakeFolder(relative + "pattern");
  folder_.WriteFile(relative + "pattern" + S + "p.c", "hit\n");
  folder_.MakeFolder(relative + "sub");
  const std::string inner = folder_.WriteFile(relative + "sub" + S + "f.c", "hit\n");
  ASSERT_EQ(fits.size(), 259u);
  ASSERT_GT(farFile.size(), 300u);

  const WalkResult result = Walk(MODE_SUBFOLDERS, folder_.path());
  EXPECT_EQ(result.scanned, Sorted({fits, inner}));
  EXPECT_EQ(LoggedPaths(), Sorted({over, farFile, farFolder, unlistable}));
}

}  // namespace
