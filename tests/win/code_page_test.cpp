/*
 * Makes sure the process runs with Shift-JIS as its ANSI code page and that a window keeps 表 as
 * the bytes 95 5C, whose second is also the backslash.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodePage, AnsiCodePageIsShiftJis) { EXPECT_EQ(GetACP(), 932u); }

TEST(CodePage, ControlKeepsShiftJisBytesWithATrailBackslash) {
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(SetWindowTextA(edit, "表"));
  char text[16] = {};
  EXPECT_EQ(GetWindowTextA(edit, text, sizeof text), 2);
  EXPECT_EQ(std::string(text), "\x95\x5C");
  DestroyWindow(edit);
}

}  // namespace
