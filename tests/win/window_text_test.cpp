/*
 * Gives real but never shown windows their texts and reads them back. Where the test's own thread
 * owns the window, a sent message calls its procedure directly and no message loop is needed; one
 * test puts the window on a thread that does not pump. The font test compares FontCell with what
 * GDI reports for the same font.
 */
#include "window_text.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "message_pump.h"

namespace {

HWND CreateHiddenEdit() {
  return CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

TEST(WindowText, TextsComeBackByteForByteWhateverTheirLength) {
  HWND edit = CreateHiddenEdit();
  ASSERT_NE(edit, nullptr);
  const std::string kanji = "\x95\x5C\x8E\xA6";  // 表示: a trail byte 0x5C
  std::string manyKanji;
  // Four bytes a turn end at exactly 6000, double-byte characters only.
  while (manyKanji.size() < 6000)
    manyKanji += kanji;
  const std::string texts[] = {"", "plain", kanji, std::string(5000, 'x') + kanji, manyKanji};
  for (const std::string& text : texts) {
    SetText(edit, text);
    EXPECT_EQ(WindowText(edit), text) << text.size() << " bytes";
    EXPECT_EQ(AnsweredWindowText(edit, 1000), text) << text.size() << " bytes";
  }
  DestroyWindow(edit);
}

TEST(WindowText, ControlsAreFoundByTheirIdentifier) {
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(parent, nullptr);
  // For a child window the menu argument carries the control's identifier.
  for (int id : {10, 11})
    CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 100, 20, parent,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr),
                    nullptr);
  SetControlText(parent, 11, "eleven");
  EXPECT_EQ(ControlText(parent, 10), "");
  EXPECT_EQ(ControlText(parent, 11), "eleven");
  DestroyWindow(parent);
}

// A window whose thread waits for the caller does not answer: the text is
// given up after the timeout instead of waiting for ever.
TEST(WindowText, AnsweredTextGivesUpOnAThreadThatDoesNotPump) {
  std::atomic<HWND> edit{nullptr};
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread owner([&] {
    HWND window = CreateHiddenEdit();
    SetText(window, "owned");
    // Published only after the text is set, so an empty answer below cannot come from a window
    // still without its text.
    edit = window;
    WaitForSingleObject(release, INFINITE);
    DestroyWindow(window);
  });
  ASSERT_TRUE(WaitUntil([&] { return edit.load() != nullptr; }));
  EXPECT_EQ(AnsweredWindowText(edit, 100), "");
  // The owner waits without limit, so the event is set before the join, which would otherwise
  // never return.
  SetEvent(release);
  owner.join();
  CloseHandle(release);
}

TEST(WindowText, FontCellIsTheExtentOfA) {
  HFONT font = static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT));
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  const SIZE cell = FontCell(font);
  // In a fixed-pitch font the average width is the width of each character, the A too.
  EXPECT_EQ(cell.cx, metrics.tmAveCharWidth);
  EXPECT_EQ(cell.cy, metrics.tmHeight);
}

}  // namespace
