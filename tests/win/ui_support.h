#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

// Runs the calling thread's messages as the program's loop does, the main
// form's keys through its dialog manager, until done() holds or timeoutMs
// passes; false on the timeout. A quit message is taken out and remembered
// in *quitSeen.
bool PumpProgramUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000,
                      bool* quitSeen = nullptr);

// From a thread of its own, closes with IDOK every visible dialog of this
// program whose caption is caption, as long as it lives, and counts them. Modal boxes of
// the program run on its UI thread or on the search worker; this reaches both.
class DialogCloser {
 public:
  // Each dialog is left open for openMs first, as a user would read it.
  explicit DialogCloser(std::string caption, DWORD openMs = 0);
  ~DialogCloser();
  DialogCloser(const DialogCloser&) = delete;
  DialogCloser& operator=(const DialogCloser&) = delete;

  int closed() const { return closed_.load(); }

 private:
  void Run();

  std::string caption_;
  DWORD openMs_;
  std::atomic<bool> stop_{false};
  std::atomic<int> closed_{0};
  std::thread thread_;
};
