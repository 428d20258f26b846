#pragma once

#include <windows.h>

#include <functional>

// The tests' waits: the UI thread pumps its messages while it waits, as the
// program's loop would; another thread only looks again and again.

struct PumpOptions {
  HWND dialog = nullptr;     // whose keys go through its dialog manager
  bool* quitSeen = nullptr;  // set when a quit message is taken out
};

// Dispatches every message waiting for the calling thread. A quit message is
// taken out and noted in *options.quitSeen.
void PumpWaitingMessages(const PumpOptions& options = {});

// Pumps the calling thread's messages until done() holds or timeoutMs passes
// (with INFINITE, until done() holds); false on the timeout.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000,
               const PumpOptions& options = {});

// Waits a few seconds at most for condition, without pumping: for a thread
// that owns no windows, a test's driver; its last value.
bool WaitUntil(const std::function<bool()>& condition);
