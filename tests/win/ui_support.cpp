/*
 * Gives tests a message loop that treats the main form's keys as the program does, and a helper
 * that answers dialogs from a thread of its own. That thread starts with the DialogCloser, looks
 * through the top-level windows, pauses 20 ms between rounds, and ends when the object is
 * destroyed.
 */
#include "ui_support.h"

#include <vector>

#include "app.h"
#include "message_pump.h"
#include "window_text.h"

bool PumpProgramUntil(const std::function<bool()>& done, DWORD timeoutMs, bool* quitSeen) {
  return PumpUntil(done, timeoutMs, {MainForm, quitSeen});
}

namespace {

struct Search {
  const std::string* caption;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectDialog(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  // Only this program's boxes: other test programs may run beside it.
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char className[32] = "";
  GetClassNameA(window, className, sizeof className);
  // #32770 is the system's window class for dialogs, message boxes included.
  if (process != GetCurrentProcessId() || !IsWindowVisible(window) ||
      std::string(className) != "#32770")
    return TRUE;
  // Timed: the dialog's thread may be waiting for this one.
  if (AnsweredWindowText(window, 100) == *search->caption)
    search->found.push_back(window);
  return TRUE;
}

}  // namespace

// The thread is the last member, so the caption, the delay, the flag and the counter are ready
// before Run uses them.
DialogCloser::DialogCloser(std::string caption, DWORD openMs)
    : caption_(std::move(caption)), openMs_(openMs), thread_([this] { Run(); }) {}

DialogCloser::~DialogCloser() {
  stop_ = true;
  thread_.join();
}

void DialogCloser::Run() {
  std::vector<HWND> handled;
  while (!stop_) {
    Search search{&caption_, {}};
    EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&search));
    for (HWND dialog : search.found) {
      bool seen = false;
      for (HWND old : handled)
        seen = seen || old == dialog;
      if (seen && IsWindow(dialog))
        continue;
      handled.push_back(dialog);
      Sleep(openMs_);
      // Counted before the answer is posted, so code that resumes after the box closes already
      // finds it in the count.
      closed_++;
      PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }
    Sleep(20);
  }
}
