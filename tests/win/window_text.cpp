/*
 * Reads and sets window texts through ANSI messages and measures fonts. Both readers ask for the
 * length first, size a buffer from it with TextBuffer and then fetch the text; they differ only in
 * whether they wait without limit. The control functions look up the window by its identifier and
 * pass it on.
 */
#include "window_text.h"

#include <vector>

namespace {

// Room for a text of length characters: a length in characters is never
// less than the bytes' count in half.
std::vector<char> TextBuffer(LRESULT length) {
  // Length 5 gives 11 bytes, two per character and the terminator; zero or less still gives one,
  // an empty string.
  return std::vector<char>(static_cast<size_t>(length > 0 ? length : 0) * 2 + 1, '\0');
}

}  // namespace

std::string WindowText(HWND window) {
  std::vector<char> text = TextBuffer(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
  SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  return text.data();
}

std::string ControlText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

std::string AnsweredWindowText(HWND window, UINT timeoutMs) {
  DWORD_PTR length = 0;
  // The return value tells only whether the window answered; the length arrives through the last
  // argument. Each of the two messages has its own timeout, so the call can take twice timeoutMs.
  if (SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &length) ==
      0)
    return "";
  std::vector<char> text = TextBuffer(static_cast<LRESULT>(length));
  DWORD_PTR copied = 0;
  if (SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                          SMTO_ABORTIFHUNG, timeoutMs, &copied) == 0)
    return "";
  return text.data();
}

void SetText(HWND window, const std::string& text) {
  SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void SetControlText(HWND dialog, int id, const std::string& text) {
  SetText(GetDlgItem(dialog, id), text);
}

HFONT FontOf(HWND window) {
  return reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
}

SIZE FontCell(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE cell{};
  GetTextExtentPoint32A(dc, "A", 1, &cell);
  // The old font goes back before the DC is released; font stays the caller's.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return cell;
}
