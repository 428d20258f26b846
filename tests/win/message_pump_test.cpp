/*
 * Checks the waits on a real queue: messages posted to a hidden edit control change its selection,
 * which SelectionIs reads back, while other cases use a bare condition, a quit message or a second
 * thread. Posting and pumping share one thread, since a window's messages go to the thread that
 * created it.
 */
#include "message_pump.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

HWND CreateHiddenEdit() {
  return CreateWindowExA(0, "EDIT", "text", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

bool SelectionIs(HWND edit, DWORD start, DWORD end) {
  DWORD from = 0;
  DWORD to = 0;
  // EM_GETSEL is sent, not posted, so the answer does not itself depend on the pump.
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  return from == start && to == end;
}

TEST(MessagePump, PostedMessagesAreDispatchedWhileItWaits) {
  HWND edit = CreateHiddenEdit();
  ASSERT_NE(edit, nullptr);
  PostMessageA(edit, EM_SETSEL, 1, 3);
  EXPECT_TRUE(PumpUntil([&] { return SelectionIs(edit, 1, 3); }, 5000));
  PostMessageA(edit, EM_SETSEL, 0, 2);
  PumpWaitingMessages();
  EXPECT_TRUE(SelectionIs(edit, 0, 2));
  DestroyWindow(edit);
}

TEST(MessagePump, GivesUpAfterTheTimeout) {
  EXPECT_FALSE(PumpUntil([] { return false; }, 20));
}

TEST(MessagePump, AQuitMessageIsTakenOutAndNoted) {
  PostQuitMessage(0);
  bool quit = false;
  EXPECT_TRUE(PumpUntil([&] { return quit; }, 5000, {nullptr, &quit}));
  MSG left;
  // A quit left in the queue would turn up in a later test's pump.
  EXPECT_FALSE(PeekMessageA(&left, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST(MessagePump, EndsWhenAnotherThreadMakesTheConditionTrue) {
  std::atomic<bool> done{false};
  std::thread other([&] {
    Sleep(50);
    done = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return done.load(); }, INFINITE));
  other.join();
}

TEST(MessagePump, WaitUntilLooksAgainUntilTheConditionHolds) {
  int looks = 0;
  EXPECT_TRUE(WaitUntil([&] { return ++looks == 3; }));
  EXPECT_EQ(looks, 3);
}

}  // namespace
