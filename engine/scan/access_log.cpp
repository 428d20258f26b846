#include "scan/access_log.h"

#include <cstring>

char AccessLogText[kAccessLogCapacity];
std::atomic<int> LogFull{0};

namespace {

// Length of AccessLogText, kept so that an append does not rescan the text.
size_t AccessLogLength = 0;

constexpr char kFullMark[] = "・・・";

thread_local AccessLogRedirect* ThreadRedirect = nullptr;

void AppendBytes(const char* bytes, size_t length) {
  std::memcpy(AccessLogText + AccessLogLength, bytes, length);
  AccessLogLength += length;
}

}  // namespace

void AppendAccessLog(const char* text) {
  if (ThreadRedirect != nullptr)
    ThreadRedirect->Append(text);
  else
    AppendAccessLogText(text);
}

void RedirectAccessLog(AccessLogRedirect* redirect) { ThreadRedirect = redirect; }

void AppendAccessLogText(const char* text) {
  if (LogFull.load(std::memory_order_relaxed))
    return;
  size_t length = std::strlen(text);
  if (AccessLogLength + length + 3 > kAccessLogCap) {
    LogFull.store(1, std::memory_order_relaxed);
    text = kFullMark;
    length = sizeof kFullMark - 1;
  }
  AppendBytes(text, length);
  AppendBytes("\r\n", 2);
  AccessLogText[AccessLogLength] = '\0';
}

void ResetAccessLog() {
  AccessLogText[0] = '\0';
  AccessLogLength = 0;
  LogFull.store(0, std::memory_order_relaxed);
}
