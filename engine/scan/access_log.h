#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

// The window shows the log as its entries, each followed by CR LF. An entry
// is added only while that text, the entry, CR, LF and a NUL fit in this
// many bytes.
constexpr size_t kAccessLogCap = 0x7F00;

// Where a scan's AccessLog entries go: the run's log, or the record that a
// scanner thread of the pool keeps of its file until the file takes its turn.
struct AccessLogSink {
  virtual void Append(const char* text) = 0;

 protected:
  ~AccessLogSink() = default;
};

// The paths that one search could not examine, list, open or read, in the
// order met; shown to the user when the search ends. Only the thread that
// runs the search adds to it.
class AccessLog final : public AccessLogSink {
 public:
  // Adds text, or the closing entry "・・・" when text no longer fits.
  void Append(const char* text) override;

  const std::vector<std::string>& Entries() const { return entries_; }
  bool IsEmpty() const { return entries_.empty(); }

  // Empties the log for a new search.
  void Clear();

  // Set when the cap was reached; nothing more is added until Clear. Its one
  // writer is the thread that adds the entries; a relaxed atomic like the
  // flags of the run.
  std::atomic<int> LogFull{0};

 private:
  std::vector<std::string> entries_;
  size_t textLength_ = 0;  // of the entries each followed by CR LF
};
