/*
 * Lets a test act on its own windows from a second thread while the UI thread pumps messages.
 * RunWhileDriven starts the script there, and the other functions are the steps a script takes:
 * find a window, wait for it, let posted messages settle, read the focus, close message boxes.
 * They work by polling and by sending messages, so the UI thread must keep handling messages
 * meanwhile.
 */
#include "ui_driver.h"

#include <atomic>
#include <thread>
#include <vector>

#include "message_box.h"
#include "message_pump.h"
#include "window_dpi.h"
#include "window_text.h"

namespace {

struct CaptionSearch {
  const std::string* caption;
  HWND found;
};

// FALSE ends the enumeration, so the first window with the caption is the one returned.
BOOL CALLBACK MatchCaption(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<CaptionSearch*>(lParam);
  if (WindowText(window) == *search->caption) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

void RunWhileDriven(const std::function<void()>& onUiThread, const std::function<void()>& script) {
  std::atomic<bool> done{false};
  std::thread driver([&] {
    script();
    done = true;
  });
  onUiThread();
  // Pumping goes on until the script is over, because a message it sends blocks it until this
  // thread answers. Joining first could leave both threads waiting for each other.
  PumpUntil([&] { return done.load(); }, INFINITE);
  driver.join();
}

HWND FindThreadWindow(DWORD thread, const std::string& caption) {
  CaptionSearch search{&caption, nullptr};
  EnumThreadWindows(thread, MatchCaption, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitForThreadWindow(DWORD thread, const std::string& caption) {
  HWND found = nullptr;
  WaitUntil([&] {
    found = FindThreadWindow(thread, caption);
    return found != nullptr && IsWindowVisible(found);
  });
  return found;
}

HWND CreatePostMarker(HWND parent) {
  return CreateWindowExA(0, "EDIT", "marker", WS_CHILD, 0, 0, 80, 20, parent, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

void SettlePostedMessages(HWND marker) {
  // Clears the selection left by an earlier call, which would otherwise pass for the new marker at
  // once.
  SendMessageA(marker, EM_SETSEL, 0, 0);
  PostMessageA(marker, EM_SETSEL, 1, 2);
  WaitUntil([&] {
    DWORD start = 0;
    DWORD end = 0;
    // A sent message does not queue behind the posted ones, so this can look at the selection
    // before the marker has arrived, see 0 and 0, and try again.
    SendMessageA(marker, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return start == 1 && end == 2;
  });
}

HWND FocusInForeground(HWND dialog, DWORD thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  SetForegroundWindow(dialog);
  WaitUntil([&] {
    // The thread's focus may be in another of its windows, so the focused control's root must be
    // the dialog itself.
    return GetGUIThreadInfo(thread, &info) && info.hwndFocus != nullptr &&
           GetAncestor(info.hwndFocus, GA_ROOT) == dialog;
  });
  return info.hwndFocus;
}

HWND CreateOwnerWindow() {
  return CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 120, 80,
                         500, 400, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

std::vector<SeenBox> CloseMessageBoxes(DWORD thread, HWND marker) {
  std::vector<SeenBox> seen;
  for (;;) {
    SettlePostedMessages(marker);
    HWND box = nullptr;
    std::string caption;
    for (const char* candidate : {"Error", "Warning", "Information"}) {
      if ((box = FindThreadWindow(thread, candidate)) != nullptr) {
        caption = candidate;
        break;
      }
    }
    if (box == nullptr)
      return seen;
    WaitUntil([&] { return IsWindowVisible(box) != FALSE; });
    RECT client{};
    GetClientRect(box, &client);
    // The font is taken from the box's first child and measured now, since the box is gone once it
    // is answered.
    const SIZE cell = FontCell(FontOf(GetWindow(box, GW_CHILD)));
    seen.push_back({caption, static_cast<int>(client.right), cell, WindowDpi(box)});
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    // Without this wait the next round could find the same box again and record it twice.
    WaitUntil([&] { return !IsWindow(box); });
  }
}

bool BoxFitsText(const SeenBox& box, const char* text) {
  return box.clientWidth == ComputeBoxClientSize(box.cell.cx, box.cell.cy, MeasureBoxText(text),
                                                 true, 1, static_cast<int>(box.dpi))
                                .width;
}
