// Trees that would hang or repeat a search: FIFOs, sockets and devices,
// folder links back up the tree, names without a Shift-JIS form. Each walk
// runs under a deadline, so a fault that comes back fails instead of
// blocking the run.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <string>
#include <vector>

#include "access_log_entries.h"
#include "deadline.h"
#include "platform/files.h"
#include "fixture.h"
#include "recording_sink.h"
#include "scan_helpers.h"
#include "scan/search_run.h"
#include "run/file_scans.h"
#include "run/walk.h"

namespace {

constexpr std::chrono::seconds kWalkLimit{20};

struct WalkResult {
  std::vector<std::string> hitPaths;  // sorted
  std::vector<std::string> logged;    // sorted
};

class HostileTreeTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const int fd : openEnds_)
      close(fd);
  }

  // Walks path with subfolders for "hit" in every file, under the deadline,
  // in the run of the test, whose log keeps what the walks before logged.
  WalkResult Walk(const std::string& path, std::vector<const char*> types = {"*"}) {
    RecordingSink sink;
    run_.sink = &sink;
    const PreparedScanner scanner(MODE_SUBFOLDERS, {"hit"});
    EXPECT_TRUE(scanner.prepared());
    RunWithDeadline(
        [&] {
          FileScans files(scanner.search(), run_, 1);
          WalkLocation(MODE_SUBFOLDERS, path.c_str(), static_cast<int>(types.size()), types.data(),
                       files);
          files.Finish();
        },
        kWalkLimit, [this] { ReleaseFifos(); }, &run_);
    run_.sink = nullptr;
    WalkResult result;
    for (const RecordedHit& hit : sink.hits)
      result.hitPaths.push_back(hit.fullPath);
    result.hitPaths = Sorted(result.hitPaths);
    result.logged = Sorted(AccessLogEntries(run_.log));
    return result;
  }

  std::string MakeFifo(const std::string& name) {
    const std::string path = folder_.Child(name);
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
    fifos_.push_back(path);
    return path;
  }
  // A FIFO that a writer holds open, with a matching line waiting in it: a
  // reader gets the line, then waits for more for ever.
  std::string MakeBusyFifo(const std::string& name) {
    const std::string path = MakeFifo(name);
    const int writer = open(path.c_str(), O_RDWR | O_NONBLOCK);
    EXPECT_GE(writer, 0) << path;
    EXPECT_EQ(write(writer, "hit\n", 4), 4);
    openEnds_.push_back(writer);
    return path;
  }
  std::string MakeSocket(const std::string& name) {
    const std::string path = folder_.Child(name);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    EXPECT_LT(path.size(), sizeof address.sun_path) << path;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const int server = socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_EQ(bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    openEnds_.push_back(server);
    return path;
  }
  std::string Link(const std::string& target, const std::string& name) {
    const std::string path = folder_.Child(name);
    EXPECT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
    return path;
  }
  // A file whose name is given in the system's own UTF-8.
  std::string WriteRawName(const std::string& utf8Name, const std::string& bytes) {
    const std::string path = folder_.path() + "/" + utf8Name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string P(const std::string& relative) const { return folder_.Child(relative); }

  SearchRun run_;
  TempFolder folder_;

 private:
  // Frees a walk that waits in the open of a FIFO without a writer, and
  // ends the waiting reads of the busy ones.
  void ReleaseFifos() {
    for (const int fd : openEnds_)
      close(fd);
    openEnds_.clear();
    for (const std::string& fifo : fifos_) {
      const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0)
        close(writer);
    }
  }

  std::vector<std::string> fifos_;
  std::vector<int> openEnds_;
};

TEST_F(HostileTreeTest, OnlyRegularFilesOpen) {
  const std::string file = folder_.WriteFile("plain.txt", "hit\n");
  const std::string folder = folder_.MakeFolder("folder");
  struct Case {
    std::string path;
    bool opens;
  };
  const std::vector<Case> cases = {
      {file, true},
      {Link(file, "link.txt"), true},
      {MakeFifo("fifo.txt"), false},
      {MakeBusyFifo("busy.txt"), false},
      {MakeSocket("socket.txt"), false},
      {Link("/dev/zero", "zero.txt"), false},
      {"/dev/null", false},
      {folder, false},
  };
  for (const Case& c : cases) {
    FileHandle file = kNoFile;
    RunWithDeadline([&] { file = OpenFileForReading(c.path.c_str()); }, kWalkLimit,
                    [&] {
                      const int writer = open(c.path.c_str(), O_WRONLY | O_NONBLOCK);
                      if (writer >= 0)
                        close(writer);
                    });
    EXPECT_EQ(file != kNoFile, c.opens) << c.path;
    if (file == kNoFile)
      continue;
    // The open's "do not wait" is left on the handle: a regular file reads
    // in full all the same.
    char bytes[8];
    uint32_t got = 0;
    EXPECT_EQ(ReadFromFile(file, bytes, sizeof bytes, &got), 0) << c.path;
    EXPECT_EQ(std::string(bytes, got), "hit\n") << c.path;
    CloseFile(file);
  }
}

// A file whose status says size 0 is not read where that is sure, on a
// file system on a device; a file of /proc says size 0 and reads as text,
// and is searched like any other.
TEST_F(HostileTreeTest, ASizeOfZeroSparesTheReadOnlyWhereItIsSure) {
  const std::string empty = folder_.WriteFile("empty.txt", "");
  struct stat status;
  ASSERT_EQ(stat(empty.c_str(), &status), 0);
  struct Case {
    std::string path;
    bool knownEmpty;
  };
  for (const Case& c : {Case{empty, major(status.st_dev) != 0}, Case{"/proc/self/status", false}}) {
    bool excluded = true, knownEmpty = !c.knownEmpty;
    const FileHandle file = OpenFileUnlessExcluded(c.path.c_str(), nullptr, &excluded, &knownEmpty);
    ASSERT_NE(file, kNoFile) << c.path;
    EXPECT_FALSE(excluded);
    EXPECT_EQ(knownEmpty, c.knownEmpty) << c.path;
    CloseFile(file);
  }
  for (const ScanFunction scan : {ScanTextFile, ScanBinaryFile}) {
    EXPECT_EQ(ScanForLines(scan, 0, "/proc/self/status", {"Name:"}), std::vector<int32_t>{1});
    EXPECT_TRUE(ScanForLines(scan, 0, empty, {""}).empty());
  }
}

TEST_F(HostileTreeTest, SpecialFilesInAFolderArePassedOverAndLoggedWhenNamed) {
  const std::string file = folder_.WriteFile("plain.txt", "hit\n");
  const std::vector<std::string> special = {MakeFifo("fifo.txt"), MakeBusyFifo("busy.txt"),
                                            MakeSocket("socket.txt"), Link("/dev/zero", "zero.txt"),
                                            Link("/dev/urandom", "random.txt")};
  const WalkResult folder = Walk(folder_.path());
  EXPECT_EQ(folder.hitPaths, std::vector<std::string>{file});
  EXPECT_TRUE(folder.logged.empty()) << LogText(run_.log);

  for (const std::string& path : special) {
    run_.log.Clear();
    const WalkResult named = Walk(path);
    EXPECT_TRUE(named.hitPaths.empty()) << path;
    EXPECT_EQ(named.logged, std::vector<std::string>{path});
  }
  run_.log.Clear();
  EXPECT_TRUE(Walk(special[0], {"*.c"}).logged.empty()) << "not asked for by its type";
}

// Every file is found once on each path that reaches it without passing a
// folder twice; each link back up is logged once, with its path.
TEST_F(HostileTreeTest, LinksBackUpTheTreeAreLoggedAndNotEntered) {
  const std::string top = folder_.WriteFile("top.c", "hit\n");
  folder_.MakeFolder("one");
  folder_.MakeFolder("two");
  const std::string inOne = folder_.WriteFile("one/a.c", "hit\n");
  const std::string inTwo = folder_.WriteFile("two/b.c", "hit\n");
  Link(".", "self");
  Link(".", "self2");
  Link("../two", "one/across");
  Link("../one", "two/across");
  Link("..", "one/deep");

  const WalkResult result = Walk(folder_.path());
  EXPECT_EQ(result.hitPaths, Sorted({top, inOne, inTwo, P("one/across/b.c"), P("two/across/a.c")}));
  EXPECT_EQ(result.logged, Sorted({P("self"), P("self2"), P("one/deep"), P("one/across/across"),
                                   P("two/across/across"), P("two/across/deep")}));
}

// A folder left out by the file types is never entered: the link back up
// the tree inside it, which the walk would log, is never met. The location
// itself is walked whatever its name.
TEST_F(HostileTreeTest, FoldersLeftOutAreNeverEntered) {
  const std::string top = folder_.WriteFile("top.c", "hit\n");
  folder_.MakeFolder("build");
  folder_.WriteFile("build/out.c", "hit\n");
  Link("..", "build/loop");
  folder_.MakeFolder("src");
  const std::string kept = folder_.WriteFile("src/a.c", "hit\n");

  const WalkResult left = Walk(folder_.path(), {"*.c", "!build/"});
  EXPECT_EQ(left.hitPaths, Sorted({top, kept}));
  EXPECT_TRUE(left.logged.empty()) << left.logged[0];
  const std::vector<std::string> named = Walk(P("build"), {"!build/"}).hitPaths;
  EXPECT_NE(std::find(named.begin(), named.end(), P("build/out.c")), named.end());
}

TEST_F(HostileTreeTest, LinkToItsOwnFolderAsTheLocation) {
  const std::string file = folder_.WriteFile("a.c", "hit\n");
  const std::string self = Link(".", "self");
  const WalkResult result = Walk(self);
  EXPECT_EQ(result.hitPaths, std::vector<std::string>{self + "/a.c"});
  EXPECT_EQ(result.logged, std::vector<std::string>{self + "/self"});
}

// 한한 has no Shift-JIS form and is listed as "??", the name of a real file
// beside it; so is a name with a byte that is no UTF-8.
TEST_F(HostileTreeTest, NamesWithoutAShiftJisFormAreLoggedAndOpenNothingElse) {
  const std::string real = folder_.WriteFile("??", "hit\n");
  WriteRawName("\xED\x95\x9C\xED\x95\x9C", "hit\n");
  WriteRawName("bad\xFF.c", "hit\n");
  ASSERT_EQ(mkdir((folder_.path() + "/\xED\x95\x9C").c_str(), 0755), 0);
  WriteRawName("\xED\x95\x9C/inner.c", "hit\n");

  const WalkResult result = Walk(folder_.path());
  EXPECT_EQ(result.hitPaths, std::vector<std::string>{real});
  EXPECT_EQ(result.logged, Sorted({P("??"), P("bad?.c"), P("?")}));
}

}  // namespace
