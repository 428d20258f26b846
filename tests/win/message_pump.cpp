#include "message_pump.h"

namespace {

constexpr DWORD kPumpStep = 2;   // ms at most between two looks at done()
constexpr int kWaitSteps = 500;  // of kWaitStep ms: five seconds
constexpr DWORD kWaitStep = 10;

bool TakenByDialog(HWND dialog, MSG* message) {
  // A message dispatched earlier may have destroyed the dialog, hence IsWindow.
  return dialog != nullptr && IsWindow(dialog) && IsDialogMessageA(dialog, message);
}

}  // namespace

void PumpWaitingMessages(const PumpOptions& options) {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      if (options.quitSeen != nullptr)
        *options.quitSeen = true;
      continue;
    }
    if (TakenByDialog(options.dialog, &message))
      continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs, const PumpOptions& options) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (timeoutMs != INFINITE && GetTickCount() - start > timeoutMs)
      return false;
    PumpWaitingMessages(options);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kPumpStep, QS_ALLINPUT);
  }
  return true;
}

bool WaitUntil(const std::function<bool()>& condition) {
  for (int step = 0; step < kWaitSteps; ++step) {
    if (condition())
      return true;
    Sleep(kWaitStep);
  }
  return condition();
}
