#include "scan/access_log.h"

#include <cstring>

namespace {

constexpr char kFullMark[] = "・・・";

// CR and LF after the entry, and the NUL after the text.
constexpr size_t kEntryEndBytes = 3;

}  // namespace

void AccessLog::Append(const char* text) {
  if (LogFull.load(std::memory_order_relaxed))
    return;
  size_t length = std::strlen(text);
  if (textLength_ + length + kEntryEndBytes > kAccessLogCap) {
    LogFull.store(1, std::memory_order_relaxed);
    text = kFullMark;
    length = sizeof kFullMark - 1;
  }
  entries_.emplace_back(text, length);
  textLength_ += length + 2;
}

void AccessLog::Clear() {
  entries_.clear();
  textLength_ = 0;
  LogFull.store(0, std::memory_order_relaxed);
}
