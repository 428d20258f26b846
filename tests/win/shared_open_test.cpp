// Files are opened for reading sharing reading, writing and deletion: a file
// that another program holds open is searched as it stands, unless that
// program shares no reading.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/access_log.h"
#include "fixture.h"
#include "scan_helpers.h"

namespace {

// Holds a file open the way another program would.
class HeldOpen {
 public:
  HeldOpen(const std::string& path, DWORD access, DWORD sharing)
      : handle_(CreateFileA(path.c_str(), access, sharing, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldOpen() {
    if (handle_ != INVALID_HANDLE_VALUE)
      CloseHandle(handle_);
  }
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;

  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Writes at the end of the file, as a logger appends.
  bool Append(const std::string& bytes) {
    DWORD written = 0;
    return SetFilePointer(handle_, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER &&
           WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) !=
               0 &&
           written == bytes.size();
  }

 private:
  HANDLE handle_;
};

struct Holder {
  const char* who;
  DWORD access;
  DWORD sharing;
};

// A logger appends while it shares reading and writing; an editor keeps the
// file it has open for writing and lets others read it.
TEST(SharedOpen, FileHeldWithItsReadingSharedIsSearchedAsItStands) {
  TempFolder folder;
  const Holder holders[] = {
      {"logger", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE},
      {"editor", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ},
      {"reader", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE},
  };
  for (const Holder& holder : holders) {
    const std::string path = folder.WriteFile(std::string(holder.who) + ".log", "abc 1\n");
    HeldOpen held(path, holder.access, holder.sharing);
    ASSERT_TRUE(held.held()) << holder.who;
    for (ScanFunction scan : {ScanTextFile, ScanBinaryFile}) {
      std::vector<std::string> logged;
      EXPECT_EQ(ScanForLines(scan, 0, path, {"abc"}, &logged), std::vector<int32_t>{1})
          << holder.who;
      EXPECT_TRUE(logged.empty()) << holder.who;
    }
    if ((holder.access & GENERIC_WRITE) != 0) {
      ASSERT_TRUE(held.Append("abc 2\n")) << holder.who;
      EXPECT_EQ(ScanForLines(ScanTextFile, 0, path, {"abc"}), (std::vector<int32_t>{1, 2}))
          << holder.who << ": the lines written so far";
    }
  }
}

// A program that shares no reading keeps every reader out: the file is
// logged, and searched once it is released.
TEST(SharedOpen, FileHeldWithoutItsReadingSharedIsLoggedAndNotSearched) {
  TempFolder folder;
  const std::string path = folder.WriteFile("held.txt", "abc\n");
  const Holder holders[] = {
      {"sharing nothing", GENERIC_READ, 0},
      {"sharing writing only", GENERIC_WRITE, FILE_SHARE_WRITE | FILE_SHARE_DELETE},
  };
  for (const Holder& holder : holders) {
    for (ScanFunction scan : {ScanTextFile, ScanBinaryFile}) {
      HeldOpen held(path, holder.access, holder.sharing);
      ASSERT_TRUE(held.held()) << holder.who;
      std::vector<std::string> logged;
      EXPECT_TRUE(ScanForHits(scan, 0, path, {"abc"}, &logged).empty()) << holder.who;
      EXPECT_EQ(logged, std::vector<std::string>{path}) << holder.who;
    }
  }
  EXPECT_EQ(ScanForHits(ScanTextFile, 0, path, {"abc"}).size(), 1u) << "searched once released";
}

// While a scan holds the file, a logger opens it to write and another
// program deletes it.
TEST(SharedOpen, ScanSharesWritingAndDeletion) {
  TempFolder folder;
  static std::string scannedPath;
  static bool openedToWrite;
  static bool deleted;
  scannedPath = folder.WriteFile("scanned.txt", "abc\nabc\n");
  openedToWrite = deleted = false;
  RecordingSink sink;
  sink.onHit = [](const RecordedHit& hit) {
    if (hit.lineNumber != 1)
      return;
    openedToWrite = HeldOpen(scannedPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE).held();
    deleted = DeleteFileA(scannedPath.c_str()) != 0;
  };
  SearchRun run(&sink);
  SearchStrings search({"abc"});
  ScanTextFile(0, scannedPath.c_str(), search.count(), search.strings(), search.kindMaps(), run);
  EXPECT_EQ(sink.Lines(), (std::vector<int32_t>{1, 2})) << "the open file reads on";
  EXPECT_TRUE(openedToWrite);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(GetFileAttributesA(scannedPath.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
