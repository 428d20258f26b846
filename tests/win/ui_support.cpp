#include "ui_support.h"

#include <vector>

#include "app.h"

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs, bool* quitSeen) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs)
      return false;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        if (quitSeen != nullptr)
          *quitSeen = true;
        continue;
      }
      if (MainForm != nullptr && IsWindow(MainForm) && IsDialogMessageA(MainForm, &message))
        continue;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    Sleep(2);
  }
  return true;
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
  if (process != GetCurrentProcessId() || !IsWindowVisible(window) ||
      std::string(className) != "#32770")
    return TRUE;
  // Not GetWindowTextA: its message would wait for ever on a thread that
  // waits for this one.
  char caption[256] = "";
  DWORD_PTR length = 0;
  if (SendMessageTimeoutA(window, WM_GETTEXT, sizeof caption, reinterpret_cast<LPARAM>(caption),
                          SMTO_ABORTIFHUNG, 100, &length) != 0 &&
      *search->caption == caption)
    search->found.push_back(window);
  return TRUE;
}

}  // namespace

DialogCloser::DialogCloser(std::string caption)
    : caption_(std::move(caption)), thread_([this] { Run(); }) {}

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
      closed_++;
      PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }
    Sleep(20);
  }
}
