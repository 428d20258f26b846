/*
 * Checks how the file scanners and other openers of the same file shut each other out. One test
 * holds the file open without sharing and runs both scanners on it, expecting a log entry instead
 * of hits. The other turns this round and tries to open the file from the hit callback, while the
 * scan is still under way.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "access_log_entries.h"
#include "fixture.h"
#include "scan_helpers.h"
#include "scan/search_run.h"

namespace {

// Holds a file open the way another program would, sharing nothing.
class HeldOpen {
 public:
  explicit HeldOpen(const std::string& path)
      : handle_(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldOpen() {
    if (handle_ != INVALID_HANDLE_VALUE)
      CloseHandle(handle_);
  }
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

TEST(ExclusiveOpen, FileHeldOpenElsewhereIsLoggedAndNotSearched) {
  TempFolder folder;
  const std::string path = folder.WriteFile("held.txt", "abc\n");
  const SearchStrings search({"abc"});
  for (ScanFunction scan : {ScanTextFile, ScanBinaryFile}) {
    // Closed at the end of each pass; otherwise the next pass could not open its own holder, and
    // the scan after the loop would find the file still held.
    HeldOpen holder(path);
    ASSERT_TRUE(holder.held());
    RecordingSink sink;
    SearchRun run(&sink);
    scan(0, path.c_str(), search.count(), search.strings(), search.kindMaps(), run);
    EXPECT_TRUE(sink.hits.empty());
    EXPECT_EQ(LogText(run.log), path + "\r\n");
  }
  // The same file and string now give a hit, so the empty results above came from the open handle.
  EXPECT_EQ(ScanForHits(ScanTextFile, 0, path, {"abc"}).size(), 1u) << "searched once released";
}

// While a scan holds the file, nobody else can open it.
TEST(ExclusiveOpen, ScanSharesNothing) {
  TempFolder folder;
  const std::string path = folder.WriteFile("scanned.txt", "abc\nabc\n");
  RecordingSink sink;
  // The callback captures nothing, so the path and the outcome pass through statics.
  static std::string scannedPath;
  static bool openedDuringScan;
  scannedPath = path;
  // Starts as true so that the last check fails if the callback never runs.
  openedDuringScan = true;
  sink.onHit = [](const RecordedHit&) { openedDuringScan = HeldOpen(scannedPath).held(); };
  SearchRun run(&sink);
  SearchStrings search({"abc"});
  ScanTextFile(0, path.c_str(), search.count(), search.strings(), search.kindMaps(), run);
  ASSERT_EQ(sink.hits.size(), 2u);
  EXPECT_FALSE(openedDuringScan);
}

}  // namespace
