#pragma once

#include <atomic>
#include <cstddef>

// The paths that one search could not examine, list, open or read, each
// followed by CR LF; shown to the user when the search ends.
constexpr size_t kAccessLogCapacity = 65536;
// An entry is added only while the text, the entry, CR, LF and the NUL fit
// in this many bytes.
constexpr size_t kAccessLogCap = 0x7F00;

extern char AccessLogText[kAccessLogCapacity];
// Set when the cap was reached; nothing more is added until the next reset.
extern std::atomic<int> LogFull;

// Adds text and CR LF, or the closing line "・・・" when text no longer fits;
// on a thread whose entries are redirected, gives text to the redirect.
void AppendAccessLog(const char* text);

// Where a thread's entries go until they take their turn: a scanner thread
// of the pool keeps those of its file, and the walk's thread queues its own
// behind the files it handed out.
struct AccessLogRedirect {
  virtual void Append(const char* text) = 0;

 protected:
  ~AccessLogRedirect() = default;
};

// Redirects this thread's AppendAccessLog; nullptr ends the redirect.
void RedirectAccessLog(AccessLogRedirect* redirect);

// Adds text to the log itself, whatever this thread's redirect.
void AppendAccessLogText(const char* text);

// Empties the log for a new search.
void ResetAccessLog();
