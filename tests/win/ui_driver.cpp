#include "ui_driver.h"

#include <atomic>
#include <thread>
#include <vector>

#include "message_box.h"

namespace {

constexpr int kWaitSteps = 500;  // of 10 ms
constexpr DWORD kWaitStep = 10;

struct CaptionSearch {
  const std::string* caption;
  HWND found;
};

BOOL CALLBACK MatchCaption(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<CaptionSearch*>(lParam);
  if (TextOf(window) == *search->caption) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

}  // namespace

void RunWhileDriven(const std::function<void()>& onUiThread,
                    const std::function<void()>& script) {
  std::atomic<bool> done{false};
  std::thread driver([&] {
    script();
    done = true;
  });
  onUiThread();
  while (!done) {
    PumpMessages();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kWaitStep, QS_ALLINPUT);
  }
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

bool WaitUntil(const std::function<bool()>& condition) {
  for (int step = 0; step < kWaitSteps; ++step) {
    if (condition())
      return true;
    Sleep(kWaitStep);
  }
  return condition();
}

std::string TextOf(HWND window) {
  const LRESULT length = SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
  // A length in characters is never less than the bytes' count in half.
  std::vector<char> text(static_cast<size_t>(length) * 2 + 1, '\0');
  SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  return text.data();
}

std::string ControlTextOf(HWND dialog, int id) { return TextOf(GetDlgItem(dialog, id)); }

void SetControlText(HWND dialog, int id, const std::string& text) {
  SendDlgItemMessageA(dialog, id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

HWND CreatePostMarker(HWND parent) {
  return CreateWindowExA(0, "EDIT", "marker", WS_CHILD, 0, 0, 80, 20, parent, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

void SettlePostedMessages(HWND marker) {
  SendMessageA(marker, EM_SETSEL, 0, 0);
  PostMessageA(marker, EM_SETSEL, 1, 2);
  WaitUntil([&] {
    DWORD start = 0;
    DWORD end = 0;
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
    return GetGUIThreadInfo(thread, &info) && info.hwndFocus != nullptr &&
           GetAncestor(info.hwndFocus, GA_ROOT) == dialog;
  });
  return info.hwndFocus;
}

HWND CreateOwnerWindow() {
  return CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 120, 80,
                         500, 400, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

namespace {

SIZE CellOfButtonFont(HWND box) {
  HWND button = GetWindow(box, GW_CHILD);
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(button, WM_GETFONT, 0, 0));
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE cell{};
  GetTextExtentPoint32A(dc, "A", 1, &cell);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return cell;
}

}  // namespace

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
    seen.push_back({caption, static_cast<int>(client.right), CellOfButtonFont(box)});
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    WaitUntil([&] { return !IsWindow(box); });
  }
}

bool BoxFitsText(const SeenBox& box, const char* text) {
  return box.clientWidth ==
         ComputeBoxClientSize(box.cell.cx, box.cell.cy, MeasureBoxText(text), true, 1).width;
}
