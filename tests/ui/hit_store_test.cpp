// The results' store: rows in order, paths kept once per file, the row
// limit, and a reader beside the writer (run under ThreadSanitizer by the
// tsan tier).

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "hit_store.h"
#include "search_status_text.h"

namespace {

// Drives HitStore through two small helpers: AddHit feeds the store from one path string, and Read
// copies a stored row into strings of its own so that rows compare by content. The tests fill a
// store, check rows and counts, clear it, hit its limit and read it from a second thread while it
// grows. The last two tests cover what the status line needs: SearchProgress, which passes the
// current path between threads, and the formatting of counts and times.
struct Row {
  std::string name, path;
  int64_t line, offset;
};

Row Read(const HitStore& store, size_t index) {
  const StoredHit& hit = store.Row(index);
  return {store.DisplayName(hit), hit.fullPath, hit.lineNumber, hit.previewOffset};
}

// Adds a hit of path, whose name is its part after the last '/'.
bool AddHit(HitStore& store, const std::string& path, int64_t line, int64_t offset,
            DetectedEncoding encoding = {FileEncoding::ShiftJis, 0}) {
  // Without a '/', rfind gives npos and the + 1 wraps to 0, so the whole path is the name. For
  // "/src/a.c" the name starts at index 5 and points into path itself.
  const char* name = path.c_str() + path.rfind('/') + 1;
  return store.Add(Hit{name, line, path.c_str(), offset, encoding});
}

TEST(HitStore, KeepsRowsInOrderWithEachFilesPathOnce) {
  HitStore store;
  const std::string a = "/src/a.c", b = "/src/表/b.h";
  ASSERT_TRUE(AddHit(store, a, 3, 0));
  ASSERT_TRUE(AddHit(store, a, 40, 512));
  // Both numbers need more than 32 bits; cut to 32 they would read back as 0.
  ASSERT_TRUE(AddHit(store, b, int64_t{1} << 40, int64_t{5} << 32, {FileEncoding::Utf16Be, 2}));
  ASSERT_TRUE(AddHit(store, a, 7, 9));  // a again, after b: a run of its own

  ASSERT_EQ(store.Count(), 4u);
  // Two different paths make three files, because the count goes by runs: a twice, then b, then a
  // again.
  EXPECT_EQ(store.FileCount(), 3u);
  const Row second = Read(store, 1);
  EXPECT_EQ(second.name, "a.c");
  EXPECT_EQ(second.path, a);
  EXPECT_EQ(second.line, 40);
  EXPECT_EQ(second.offset, 512);
  const Row third = Read(store, 2);
  EXPECT_EQ(third.name, "b.h");
  EXPECT_EQ(third.path, b);
  EXPECT_EQ(third.line, int64_t{1} << 40) << "line numbers are 64-bit";
  EXPECT_EQ(third.offset, int64_t{5} << 32);
  EXPECT_EQ(store.Row(2).encoding, FileEncoding::Utf16Be) << "the file is shown as it was read";
  EXPECT_EQ(store.Row(2).markSize, 2);
  EXPECT_EQ(store.Row(1).encoding, FileEncoding::ShiftJis);
  // On const char* these macros compare addresses, not text, so this checks that the rows share
  // one copy.
  EXPECT_EQ(store.Row(0).fullPath, store.Row(1).fullPath) << "one copy for the run";
  EXPECT_NE(store.Row(0).fullPath, a.c_str()) << "the caller's buffer is not kept";
}

TEST(HitStore, HoldsRowsOverManyChunksAndStartsAgainAfterClear) {
  HitStore store;
  constexpr int kRows = 200000;
  std::string path;
  for (int i = 0; i < kRows; ++i) {
    if (i % 1000 == 0)
      path = "/tree/dir" + std::to_string(i / 1000) + "/file.txt";
    ASSERT_TRUE(AddHit(store, path, i + 1, i));
  }
  ASSERT_EQ(store.Count(), static_cast<size_t>(kRows));
  EXPECT_EQ(store.FileCount(), 200u);
  for (int i : {0, 32767, 32768, 123456, kRows - 1}) {
    const Row row = Read(store, i);
    EXPECT_EQ(row.line, i + 1);
    EXPECT_EQ(row.path, "/tree/dir" + std::to_string(i / 1000) + "/file.txt");
  }
  store.Clear();
  EXPECT_EQ(store.Count(), 0u);
  EXPECT_EQ(store.FileCount(), 0u);
  ASSERT_TRUE(AddHit(store, "/again/x.c", 5, 6));
  EXPECT_EQ(Read(store, 0).path, "/again/x.c");
  EXPECT_EQ(store.FileCount(), 1u) << "the last path is forgotten with the rows";
}

TEST(HitStore, RefusesRowsBeyondItsLimit) {
  HitStore store(3);
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(AddHit(store, "/a/b", i, 0));
  EXPECT_FALSE(AddHit(store, "/a/b", 4, 0));
  EXPECT_EQ(store.Count(), 3u);
}

TEST(HitStore, AReaderBesideTheWriterSeesWholeRowsOnly) {
  HitStore store;
  constexpr size_t kRows = 300000;
  std::atomic<bool> wrong{false};
  std::thread reader([&] {
    size_t seen = 0;
    // The loop ends only when Count reaches kRows, so each Add below has to succeed for the join
    // to return.
    while (seen < kRows) {
      // Count is read once per pass, and rows below that value must already be complete although
      // the writer goes on adding.
      const size_t count = store.Count();
      for (size_t i = seen; i < count; ++i) {
        const StoredHit& hit = store.Row(i);
        const std::string want = "/d/f" + std::to_string(i / 100);
        if (hit.lineNumber != static_cast<int64_t>(i) || want != hit.fullPath ||
            std::string(store.DisplayName(hit)) != want.substr(3))
          wrong = true;
      }
      seen = count;
    }
  });
  std::string path;
  for (size_t i = 0; i < kRows; ++i) {
    if (i % 100 == 0)
      path = "/d/f" + std::to_string(i / 100);
    AddHit(store, path, static_cast<int64_t>(i), 0);
  }
  reader.join();
  EXPECT_FALSE(wrong);
}

TEST(SearchProgress, HandsTheLastPathOverCutToItsBuffer) {
  SearchProgress progress;
  char path[SearchProgress::kPathSize];
  progress.CopyPath(path);
  EXPECT_STREQ(path, "");
  std::thread worker([&] { progress.SetPath("C:\\SRC\\MAIN.C"); });
  worker.join();
  progress.CopyPath(path);
  EXPECT_STREQ(path, "C:\\SRC\\MAIN.C");
  const std::string tooLong(400, 'x');
  // Of the 400 characters kPathSize - 1 arrive; the last place in the buffer is for the NUL.
  progress.SetPath(tooLong.c_str());
  progress.CopyPath(path);
  EXPECT_EQ(std::string(path), tooLong.substr(0, SearchProgress::kPathSize - 1));
}

TEST(SearchStatusText, CountsAreGroupedByThousandsAndTheSummaryGivesTenths) {
  char text[kStatusTextSize];
  FormatSearchProgress(1234, 56, "C:\\SRC\\A.C", text);
  EXPECT_STREQ(text, "1,234 行 / 56 ファイル　C:\\SRC\\A.C");
  struct Case {
    size_t lines, files;
    uint64_t ms;
    bool stopped;
    const char* shown;
  };
  // Times round to the nearest tenth, halves upward: 849 ms gives 0.8, 12350 ms gives 12.4, and
  // 59999 ms carries over to 60.0.
  const Case cases[] = {
      {1234, 56, 849, false, "1,234 行 / 56 ファイル / 0.8 秒"},
      {0, 0, 0, false, "0 行 / 0 ファイル / 0.0 秒"},
      {1000000, 999, 12350, true, "1,000,000 行 / 999 ファイル / 12.4 秒 / 中止"},
      {100, 1000, 59999, false, "100 行 / 1,000 ファイル / 60.0 秒"},
  };
  for (const Case& c : cases) {
    FormatSearchSummary(c.lines, c.files, c.ms, c.stopped, text);
    EXPECT_STREQ(text, c.shown);
  }
  const std::string longPath(300, 'p');
  // SIZE_MAX gives the widest possible counts, so the path has the least room left.
  FormatSearchProgress(SIZE_MAX, SIZE_MAX, longPath.c_str(), text);
  EXPECT_LT(std::string(text).size(), kStatusTextSize) << "a long path is cut, never overrun";
}

}  // namespace
