/*
 * Checks a message box in two stages: first the pure arithmetic behind it (text extent, client
 * size, style bits, placement, formatting), then real boxes on screen. The arithmetic tests are
 * tables of inputs and expected numbers, so a changed length shows up there before it shows in a
 * window. In the second stage a box runs its modal loop on a thread of its own, while the test's
 * thread finds the window, measures it, ends it by a message and compares the returned value. The
 * expected client size there comes from the same layout function as in the first stage, fed with
 * the cell of the font that the button really has. A test must therefore get the box's window
 * before measuring, and must end the box before reading its result.
 */
#include "message_box.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "message_pump.h"
#include "window_dpi.h"
#include "window_text.h"

namespace {

// ---- The layout arithmetic ----

struct MeasureCase {
  // Printed with a failed expectation, since the cases share one loop and the line number alone
  // would not tell them apart.
  const char* name;
  const char* text;
  // Counted in half-width cells: a double-byte character takes two, and the longest line decides.
  int columns;
  int lines;
};

TEST(MeasureBoxText, CountsColumnsAndLines) {
  // A TAB advances to the next multiple of 4, so column 3 goes to 4 and column 4 goes to 8. The
  // double-byte cases guard the pairing of bytes: in 81 81 09 the second byte closes the first
  // pair, so the TAB counts as a TAB and gives 4. Taking that second byte for a new lead would
  // swallow the TAB as its trail and give fewer columns.
  const MeasureCase cases[] = {
      {"empty text is one line of 0 columns", "", 0, 1},
      {"trailing LF adds an empty line", "abc\n", 3, 2},
      {"only LFs", "\n\n", 0, 3},
      {"longest line wins", "ab\nabcdef\nabc", 6, 3},
      {"CR is one column", "ab\r\n", 3, 2},
      {"TAB at column 0", "\t", 4, 1},
      {"TAB at column 1", "a\t", 4, 1},
      {"TAB at column 2", "ab\t", 4, 1},
      {"TAB at column 3", "abc\t", 4, 1},
      {"TAB at column 4", "abcd\t", 8, 1},
      {"text after a TAB", "a\tb", 5, 1},
      {"double-byte character after a TAB", "\t\x95\x5C", 6, 1},
      {"double-byte characters are two columns", "\x95\x5C\x8E\xA6", 4, 1},
      {"trail 0x5C before a TAB", "\x95\x5C\t", 4, 1},
      {"trail 0x5C before an LF", "\x95\x5C\n", 2, 2},
      {"lead-byte values as trail bytes", "\x81\x81\x81\x81", 4, 1},
      {"trail that looks like a lead leaves the TAB a TAB", "\x81\x81\t", 4, 1},
      {"trail in 0xE0-0xFC leaves the LF an LF", "\xE0\xE0\nab", 2, 2},
      {"lone lead byte at the end", "a\x81", 2, 1},
  };
  for (const MeasureCase& c : cases) {
    BoxTextExtent extent = MeasureBoxText(c.text);
    EXPECT_EQ(extent.columns, c.columns) << c.name;
    EXPECT_EQ(extent.lines, c.lines) << c.name;
  }
}

struct SizeCase {
  const char* name;
  // The character cell in pixels, already that of the font for the case's DPI, so the layout must
  // not scale it a second time.
  int cw;
  int ch;
  BoxTextExtent extent;
  bool icon;
  int buttons;
  int dpi;
  // The expected client area in pixels, without frame or caption.
  int width;
  int height;
};

TEST(ComputeBoxClientSize, FollowsTextAndButtonRow) {
  // At 96 DPI the text needs 20 * 6 = 120 pixels plus 72 with an icon, which makes 192, or plus 30
  // without, which makes 150. A button takes 9 * 6 + 30 = 84 and the row 10 more, so one button
  // needs 94 and three need 262; the wider of text and row wins. The height is the larger of 52
  // and lines * 12 + 20, plus 12 + 20 for a button row: three lines give 56 + 32 = 88. At 125 %
  // the lengths are rounded one by one: 160 + 91 = 251, where 72 scaled as one sum would give 250.
  const SizeCase cases[] = {
      {"error box, one line of 20 columns", 6, 12, {20, 1}, true, 1, 96, 192, 84},
      {"empty text, button row wider", 6, 12, {0, 1}, true, 1, 96, 94, 84},
      {"empty text without icon", 6, 12, {0, 1}, false, 1, 96, 94, 84},
      {"text without icon starts at 20", 6, 12, {20, 1}, false, 1, 96, 150, 84},
      {"two lines still fit the minimum height", 6, 12, {0, 2}, true, 1, 96, 94, 84},
      {"three lines grow the box", 6, 12, {0, 3}, true, 1, 96, 94, 88},
      {"three buttons", 6, 12, {10, 1}, true, 3, 96, 262, 84},
      {"no buttons: no button row", 6, 12, {20, 1}, true, 0, 96, 192, 52},
      {"other cell size", 8, 16, {10, 4}, false, 2, 96, 2 * 102 + 10, 84 + 36},
      // The cell of the font made for the DPI, every length scaled with it.
      {"error box at 150 %", 9, 18, {20, 1}, true, 1, 144, 288, 126},
      {"error box at 200 %", 12, 24, {20, 1}, true, 1, 192, 384, 168},
      {"empty text at 200 %, button row wider", 12, 24, {0, 1}, true, 1, 192, 188, 168},
      {"three lines at 150 % grow the box", 9, 18, {0, 3}, true, 1, 144, 141, 132},
      {"at 125 % the lengths round to the nearest", 8, 15, {20, 1}, true, 1, 120, 251, 105},
  };
  for (const SizeCase& c : cases) {
    BoxSize size = ComputeBoxClientSize(c.cw, c.ch, c.extent, c.icon, c.buttons, c.dpi);
    EXPECT_EQ(size.width, c.width) << c.name;
    EXPECT_EQ(size.height, c.height) << c.name;
  }
}

TEST(BoxStyle, ButtonCountAndIconFromTheirBits) {
  // Indexed by the low four bits of the style. Values from 6 up name no button set and must give
  // 0, not a default button.
  const int counts[16] = {1, 2, 3, 3, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (UINT set = 0; set < 16; ++set) {
    EXPECT_EQ(BoxButtonCount(set), counts[set]) << set;
    // Bits above the low four must not change the count.
    EXPECT_EQ(BoxButtonCount(set | MB_ICONHAND | MB_SYSTEMMODAL), counts[set]) << set;
  }
  // Bits 4 to 7 are read as one number, and only 1 to 4 stand for an icon. 0x1034 has 3 there
  // among other bits that must be ignored; 0x50 and above have bits set but no icon.
  for (UINT icon : {0x10u, 0x20u, 0x30u, 0x40u, 0x1034u})
    EXPECT_TRUE(BoxHasIcon(icon)) << icon;
  for (UINT icon : {0x00u, 0x05u, 0x50u, 0x70u, 0xF0u})
    EXPECT_FALSE(BoxHasIcon(icon)) << icon;
}

struct PlaceCase {
  const char* name;
  int width;
  int height;
  // The rectangle to centre over: the owner's frame, or the work area itself when there is no
  // owner.
  RECT around;
  bool atCursor;
  // Used only when atCursor is set; otherwise the test passes a null pointer and the box is
  // centred.
  POINT cursor;
  BoxFrame expected;
};

TEST(PlaceBoxFrame, CentresOrFollowsTheCursorInsideTheWorkArea) {
  const RECT work = {0, 0, 1280, 1000};
  // Centring takes half of the spare room: over the owner at 100 to 500, a width of 200 gives 100
  // + (400 - 200) / 2 = 200, and a width of 201 gives 100 + 99 = 199. The result is then pushed
  // back into the work area: the owner at 1200 to 1600 would give 1300, but 1280 - 200 = 1080 is
  // the last place that fits. A box larger than the work area is cut to its size.
  const PlaceCase cases[] = {
      {"no owner: centred in the work area", 300, 200, work, false, {}, {490, 400, 300, 200}},
      {"centred over the owner", 200, 100, {100, 100, 500, 400}, false, {}, {200, 200, 200, 100}},
      {"halves round toward zero", 201, 101, {100, 100, 500, 400}, false, {}, {199, 199, 201, 101}},
      {"owner off the left edge", 200, 100, {-300, 0, 100, 100}, false, {}, {0, 0, 200, 100}},
      {"owner off the bottom right",
       200,
       100,
       {1200, 950, 1600, 1200},
       false,
       {},
       {1080, 900, 200, 100}},
      {"minimised owner: 30 above and left of the cursor",
       300,
       200,
       work,
       true,
       {400, 300},
       {370, 270, 300, 200}},
      {"cursor near the top left", 300, 200, work, true, {10, 10}, {0, 0, 300, 200}},
      {"cursor near the bottom right", 300, 200, work, true, {1270, 990}, {980, 800, 300, 200}},
      {"larger than the work area", 2000, 1500, work, false, {}, {0, 0, 1280, 1000}},
  };
  for (const PlaceCase& c : cases) {
    BoxFrame frame =
        PlaceBoxFrame(c.width, c.height, work, c.around, c.atCursor ? &c.cursor : nullptr);
    EXPECT_EQ(frame.x, c.expected.x) << c.name;
    EXPECT_EQ(frame.y, c.expected.y) << c.name;
    EXPECT_EQ(frame.width, c.expected.width) << c.name;
    EXPECT_EQ(frame.height, c.expected.height) << c.name;
  }
}

TEST(PlaceBoxFrame, WorkAreaAwayFromTheOrigin) {
  // With an origin other than zero, code that clamps to 0 or forgets to add the top edge fails
  // here: the width is cut to 1100 - 100 = 1000 and the top is 50 + (800 - 300) / 2 = 300.
  const RECT work = {100, 50, 1100, 850};
  BoxFrame frame = PlaceBoxFrame(2000, 300, work, work, nullptr);
  EXPECT_EQ(frame.x, 100);
  EXPECT_EQ(frame.y, 300);
  EXPECT_EQ(frame.width, 1000);
  EXPECT_EQ(frame.height, 300);
}

// FormatBoxText takes a va_list, so the tests need a variadic caller. The attribute makes the
// compiler check the arguments against the format string, which is argument 3, with the values
// from argument 4 on.
size_t Format(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(__MINGW_PRINTF_FORMAT, 3, 4)));
size_t Format(char* buffer, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  size_t length = FormatBoxText(buffer, size, format, args);
  va_end(args);
  return length;
}

TEST(FormatBoxText, FormatsTheArguments) {
  char text[kMessageTextSize];
  // The mixed widths show that the arguments are read at their true size: 1LL << 40 does not fit
  // in 32 bits, and a wrong width for %zu or %lld would spoil what is printed.
  EXPECT_EQ(Format(text, sizeof text, "%s: %d, %zu, %lld", "\x95\x5C", 5, sizeof(int), 1LL << 40),
            23u);
  EXPECT_STREQ(text, "\x95\x5C: 5, 4, 1099511627776");
}

TEST(FormatBoxText, CutsALongTextAtTheBufferAndWritesNoFurther) {
  const std::string longText(3000, 'x');
  // The 64 bytes past the allowed size are filled with a marker, so that a write beyond the limit
  // is seen instead of landing in other memory.
  char block[kMessageTextSize + 64];
  std::memset(block, '#', sizeof block);
  // On a cut the function returns the length stored, not the length that the whole text would have
  // had. The stored text is "<" and kMessageTextSize - 2 letters; the closing ">" is lost and the
  // last byte is the terminator.
  EXPECT_EQ(Format(block, kMessageTextSize, "<%s>", longText.c_str()), kMessageTextSize - 1);
  EXPECT_EQ(block[kMessageTextSize - 1], '\0');
  EXPECT_EQ(std::string(block), "<" + longText.substr(0, kMessageTextSize - 2));
  for (size_t i = kMessageTextSize; i < sizeof block; ++i)
    ASSERT_EQ(block[i], '#') << i;
}

// ---- The real box under Wine ----

BOOL CALLBACK FindShownDialog(HWND window, LPARAM found) {
  // "#32770" is the system's class name for dialogs. Returning TRUE goes on to the thread's next
  // window, so helper windows and a dialog still hidden are passed over.
  char className[16] = {};
  GetClassNameA(window, className, sizeof className);
  if (std::strcmp(className, "#32770") != 0 || !IsWindowVisible(window))
    return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// A box run on a thread of its own, as the search worker shows its boxes,
// found by the thread's windows once it is visible (after WM_INITDIALOG).
// The test's thread pumps while it waits, since an owner may live on it.
class ShownBox {
 public:
  // Returns once the box is visible or show has ended without one; window() is then null, which
  // tests must check before they use it.
  explicit ShownBox(std::function<int()> show) {
    runner_ = std::thread([this, show] {
      threadId_ = GetCurrentThreadId();
      result_ = show();
      // Read straight after show, on the same thread, because the last error belongs to the thread
      // and a later call could overwrite it.
      lastError_ = GetLastError();
      // Set last: whoever sees done_ true can rely on result_ and lastError_ being stored.
      done_ = true;
    });
    PumpUntil([this] { return FindBox() || done_; });
  }

  // A box a failed test left up is ended, so that its thread can be joined.
  ~ShownBox() {
    // The wait has no limit, because join would block just the same but without pumping, and a box
    // whose owner lives on this thread could then hang while it closes. Looking for the box again
    // inside the loop also catches one that appeared only after the constructor stopped waiting.
    PumpUntil(
        [this] {
          if (FindBox())
            PostMessageA(window_, WM_COMMAND, IDCANCEL, 0);
          return done_.load();
        },
        INFINITE);
    // A std::thread destroyed while still joinable ends the whole program.
    runner_.join();
  }

  HWND window() const { return window_; }

  // Waits for the box to end but does not end it: the test must have pressed a button or posted a
  // command first. INT_MIN means it is still up, a value that neither a button identifier nor the
  // failure result -1 can match.
  int Finish() {
    PumpUntil([this] { return done_.load(); }, 5000);
    return done_ ? result_.load() : INT_MIN;
  }

  // Meaningful only after Finish has seen the box end; until then it is 0.
  DWORD lastError() const { return lastError_; }

 private:
  bool FindBox() {
    // The identifier is 0 until the runner has started, and there is no thread to search yet. A
    // window once found is kept, even after it has been destroyed.
    if (DWORD id = threadId_; id && !window_)
      EnumThreadWindows(id, FindShownDialog, reinterpret_cast<LPARAM>(&window_));
    return window_ != nullptr;
  }

  std::thread runner_;
  // The runner writes these atomics and the test's thread reads them. window_ needs no such care,
  // since the runner never touches it.
  std::atomic<DWORD> threadId_{0};
  std::atomic<int> result_{INT_MIN};
  std::atomic<DWORD> lastError_{0};
  std::atomic<bool> done_{false};
  HWND window_ = nullptr;
};

// Direct children in Z order, topmost first. The tests take this as the order of the buttons from
// left to right.
std::vector<HWND> Children(HWND box) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  return children;
}

RECT RectInClient(HWND box, HWND child) {
  RECT rect;
  GetWindowRect(child, &rect);
  // A null source window means screen coordinates, and the count of 2 converts both corners of the
  // rectangle in one call.
  MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

RECT WorkArea() {
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

bool CloseIsDisabled(HWND box) {
  UINT state = GetMenuState(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND);
  // GetMenuState gives -1 when the menu has no such item. As -1 has all bits set, it would pass
  // for disabled without the first test.
  return state != UINT(-1) && (state & MF_DISABLED);
}

// Whether box's client area has the size laid out for this text, icon and
// button count in the cell of its buttons' font.
testing::AssertionResult HasClientSizeFor(HWND box, SIZE cell, BoxTextExtent extent, bool icon,
                                          int buttons, UINT dpi = kBaseDpi) {
  const BoxSize expected =
      ComputeBoxClientSize(cell.cx, cell.cy, extent, icon, buttons, static_cast<int>(dpi));
  RECT client{};
  // A client rectangle starts at 0, 0, so right and bottom are its width and height.
  GetClientRect(box, &client);
  if (client.right == expected.width && client.bottom == expected.height)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "client " << client.right << "x" << client.bottom
                                     << ", laid out " << expected.width << "x" << expected.height;
}

class RealBox : public testing::Test {
 protected:
  void SetUp() override { SetMessageBoxInstance(GetModuleHandleA(nullptr)); }
};

// "ファイルを開けません": ten double-byte characters, twenty columns.
const char kTwentyColumns[] = "ファイルを開けません";

TEST_F(RealBox, ErrorBoxTakesItsCaptionFontSizeAndButton) {
  ShownBox shown([] { return ShowError(nullptr, "%s", kTwentyColumns); });
  HWND box = shown.window();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(WindowText(box), "Error");
  EXPECT_TRUE(CloseIsDisabled(box));

  std::vector<HWND> buttons = Children(box);
  ASSERT_EQ(buttons.size(), 1u);
  HWND ok = buttons[0];
  EXPECT_EQ(WindowText(ok), "\x82\x6E\x82\x6A");
  EXPECT_EQ(GetDlgCtrlID(ok), IDOK);
  LONG style = GetWindowLongA(ok, GWL_STYLE);
  EXPECT_TRUE(style & WS_TABSTOP);
  EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON);

  HFONT font = FontOf(ok);
  ASSERT_NE(font, nullptr);
  LOGFONTA logFont = {};
  // GetObjectA returns the number of bytes it stored, so a full LOGFONTA proves that the handle is
  // a real font.
  ASSERT_EQ(GetObjectA(font, sizeof logFont, &logFont), int(sizeof logFont));
  // A positive height asks for the height of the cell; a negative one would ask for that of the
  // characters alone.
  EXPECT_EQ(logFont.lfHeight, 12);
  EXPECT_EQ(logFont.lfWidth, 6);
  EXPECT_EQ(logFont.lfWeight, FW_NORMAL);
  EXPECT_EQ(logFont.lfCharSet, SHIFTJIS_CHARSET);
  EXPECT_EQ(logFont.lfPitchAndFamily, FIXED_PITCH | FF_DONTCARE);
  EXPECT_STREQ(logFont.lfFaceName, "\x82\x6C\x82\x72\x83\x53\x83\x62\x83\x56\x83\x4E");

  // The cell measured from the font, which may differ from the 6 by 12 asked for, so the
  // expectations below are built on it.
  SIZE cell = FontCell(font);
  EXPECT_TRUE(HasClientSizeFor(box, cell, {20, 1}, true, 1));
  RECT client;
  GetClientRect(box, &client);

  RECT button = RectInClient(box, ok);
  EXPECT_EQ(button.right - button.left, 9 * cell.cx + 20);
  EXPECT_EQ(button.bottom - button.top, cell.cy + 10);
  // A button's share of the row includes a gap of 10 that the last button does not need, hence the
  // 10 added back. With a 6 by 12 cell the client is 192 wide: (192 - 84 + 10) / 2 = 59, and the
  // button of 74 leaves 59 on its right too.
  EXPECT_EQ(button.left, (client.right - (9 * cell.cx + 30) + 10) / 2);
  // The button is cell.cy + 10 high, so this leaves 10 pixels below it.
  EXPECT_EQ(button.top, client.bottom - cell.cy - 20);

  RECT frame;
  GetWindowRect(box, &frame);
  RECT work = WorkArea();
  EXPECT_EQ(frame.left, work.left + (work.right - work.left - (frame.right - frame.left)) / 2);
  EXPECT_EQ(frame.top, work.top + (work.bottom - work.top - (frame.bottom - frame.top)) / 2);

  // Escape, through the dialog manager of the box's own loop.
  PostMessageA(ok, WM_KEYDOWN, VK_ESCAPE, 0);
  // Escape gives IDCANCEL although the box has only an OK button and its Close is disabled.
  EXPECT_EQ(shown.Finish(), IDCANCEL);
}

// A box moved to a monitor of another DPI, as the system tells it, draws
// with a font of that DPI, lays itself out again for it and stands at the
// place suggested.
TEST_F(RealBox, AtAnotherDpiTheBoxTakesItsFontSizeAndButtonsForIt) {
  ShownBox shown([] { return ShowError(nullptr, "%s", kTwentyColumns); });
  HWND box = shown.window();
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(Children(box).size(), 1u);
  HWND ok = Children(box)[0];
  RECT client96;
  GetClientRect(box, &client96);

  // 96 comes last so that the box returns to where it began, and the client area can be compared
  // with client96 after the loop.
  for (const UINT dpi : {144u, 192u, 96u}) {
    SCOPED_TRACE(dpi);
    RECT suggested;
    GetWindowRect(box, &suggested);
    // Moved a little, so that a box which ignores the suggested place fails the check of its
    // frame.
    OffsetRect(&suggested, 10, 20);
    // Sent, not posted: the call returns after the box's thread has handled the change, so the
    // measurements below see the new layout.
    SendMessageA(box, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));

    // Asked for anew in each round, because the button gets another font with the DPI.
    HFONT font = FontOf(ok);
    LOGFONTA logFont = {};
    ASSERT_EQ(GetObjectA(font, sizeof logFont, &logFont), int(sizeof logFont));
    EXPECT_EQ(logFont.lfHeight, ScaleToDpi(12, dpi));
    EXPECT_EQ(logFont.lfWidth, ScaleToDpi(6, dpi));
    EXPECT_EQ(logFont.lfCharSet, SHIFTJIS_CHARSET);
    const SIZE cell = FontCell(font);
    EXPECT_TRUE(HasClientSizeFor(box, cell, {20, 1}, true, 1, dpi));
    // The lengths follow the cell that the font mapper gives, which need
    // not be the one asked for.
    RECT client;
    GetClientRect(box, &client);

    const RECT button = RectInClient(box, ok);
    EXPECT_EQ(button.right - button.left, 9 * cell.cx + ScaleToDpi(20, dpi));
    EXPECT_EQ(button.bottom - button.top, cell.cy + ScaleToDpi(10, dpi));
    EXPECT_EQ(button.top, client.bottom - cell.cy - ScaleToDpi(20, dpi));
    // An odd number of spare pixels cannot be split evenly, hence the tolerance of one.
    EXPECT_LE(std::abs((client.right - button.right) - button.left), 1) << "centred";

    RECT frame;
    GetWindowRect(box, &frame);
    EXPECT_EQ(frame.left, suggested.left);
    EXPECT_EQ(frame.top, suggested.top);
  }
  RECT client;
  GetClientRect(box, &client);
  // A size computed from the previous size instead of from the base lengths could drift by
  // rounding over the three changes.
  EXPECT_TRUE(EqualRect(&client, &client96)) << "back at 96 DPI";
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(shown.Finish(), IDOK);
}

struct ShowCase {
  const char* caption;
  int (*show)(HWND, const char*, ...);
};

TEST_F(RealBox, EachFormattingFunctionHasItsCaptionAndItsButtonGivesOne) {
  const ShowCase cases[] = {
      {"Error", ShowError}, {"Warning", ShowWarning}, {"Information", ShowInformation}};
  for (const ShowCase& c : cases) {
    // The reference to c is good for the thread's whole life: shown is destroyed at the end of the
    // round, which joins the thread.
    ShownBox shown([&c] { return c.show(nullptr, "%d files", 3); });
    ASSERT_NE(shown.window(), nullptr) << c.caption;
    EXPECT_EQ(WindowText(shown.window()), c.caption);
    std::vector<HWND> buttons = Children(shown.window());
    ASSERT_EQ(buttons.size(), 1u) << c.caption;
    // BM_CLICK makes the button act as if pressed, so the result passes through the button's own
    // notification and not through a command made up by the test.
    SendMessageA(buttons[0], BM_CLICK, 0, 0);
    EXPECT_EQ(shown.Finish(), IDOK) << c.caption;
  }
}

struct ButtonSetCase {
  UINT style;
  // Captions and identifiers run in parallel, in the order of the buttons from left to right.
  std::vector<std::string> captions;
  std::vector<int> ids;
};

TEST_F(RealBox, ButtonSetsHaveTheirCaptionsIdentifiersAndTabOrder) {
  const std::string ok = "\x82\x6E\x82\x6A";
  const std::string cancel = "\xB7\xAC\xDD\xBE\xD9";  // half-width katakana
  const std::string yes = "\x82\xCD\x82\xA2(&Y)";
  const std::string no = "\x82\xA2\x82\xA2\x82\xA6(&N)";
  const std::string retry = "\x8D\xC4\x8E\x8E\x8D\x73(&R)";
  const ButtonSetCase cases[] = {
      {MB_OK, {ok}, {IDOK}},
      {MB_OKCANCEL, {ok, cancel}, {IDOK, IDCANCEL}},
      {MB_ABORTRETRYIGNORE,
       {"\x92\x86\x8E\x7E(&A)", retry, "\x96\xB3\x8E\x8B(&I)"},
       {IDABORT, IDRETRY, IDIGNORE}},
      {MB_YESNOCANCEL, {yes, no, cancel}, {IDYES, IDNO, IDCANCEL}},
      {MB_YESNO, {yes, no}, {IDYES, IDNO}},
      {MB_RETRYCANCEL, {retry, cancel}, {IDRETRY, IDCANCEL}},
  };
  for (const ButtonSetCase& c : cases) {
    // The icon bits are added to show that the button set is still recognised beside them.
    UINT style = c.style | MB_ICONQUESTION;
    ShownBox shown([style] { return RunMessageBox(nullptr, "text", "Caption", style); });
    HWND box = shown.window();
    ASSERT_NE(box, nullptr) << c.style;
    std::vector<HWND> buttons = Children(box);
    ASSERT_EQ(buttons.size(), c.captions.size()) << c.style;
    RECT client;
    GetClientRect(box, &client);
    for (size_t i = 0; i < buttons.size(); ++i) {
      EXPECT_EQ(WindowText(buttons[i]), c.captions[i]) << c.style << " button " << i;
      EXPECT_EQ(GetDlgCtrlID(buttons[i]), c.ids[i]) << c.style << " button " << i;
      HWND next = GetNextDlgTabItem(box, buttons[i], FALSE);
      // The tab order wraps from the last button to the first. With a single button (0 + 1) % 1 is
      // 0, so the next item is the button itself.
      EXPECT_EQ(next, buttons[(i + 1) % buttons.size()]) << c.style << " button " << i;
    }
    // The row is centred: equal room left of the first and right of the last.
    RECT first = RectInClient(box, buttons.front());
    RECT last = RectInClient(box, buttons.back());
    EXPECT_LE(std::abs((client.right - last.right) - first.left), 1) << c.style;

    // The last button is pressed because its identifier differs between most sets, which ties the
    // result to the button and not to a fixed value.
    SendMessageA(buttons.back(), BM_CLICK, 0, 0);
    EXPECT_EQ(shown.Finish(), c.ids.back()) << c.style;
  }
}

TEST_F(RealBox, WithoutButtonsTheBoxKeepsCloseAndGivesTwo) {
  // 6 is the first value that names no button set. Close is then the only control left to end the
  // box, so it must stay enabled, and the caption passed in is not shown.
  ShownBox shown([] { return RunMessageBox(nullptr, "text", "Caption", 6); });
  HWND box = shown.window();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(Children(box).empty());
  EXPECT_FALSE(CloseIsDisabled(box));
  EXPECT_EQ(WindowText(box), "");
  PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(shown.Finish(), IDCANCEL);
}

TEST_F(RealBox, ALongFormattedTextIsCutTo1023Bytes) {
  // Lines of 32 bytes: the 1024th byte is an LF, so the box has 32 lines
  // when the text was cut to 1023 bytes and 33 if one byte more got in.
  std::string text;
  while (text.size() < 3000)
    text += std::string(31, 'x') + "\n";
  // The text is captured by reference; it is declared before shown, so it outlives the thread that
  // reads it.
  ShownBox shown([&text] { return ShowWarning(nullptr, "%s", text.c_str()); });
  HWND box = shown.window();
  ASSERT_NE(box, nullptr);
  std::vector<HWND> buttons = Children(box);
  ASSERT_EQ(buttons.size(), 1u);
  SIZE cell = FontCell(FontOf(buttons[0]));
  EXPECT_TRUE(HasClientSizeFor(box, cell, {31, 32}, true, 1));
  SendMessageA(buttons[0], BM_CLICK, 0, 0);
  EXPECT_EQ(shown.Finish(), IDOK);
}

TEST_F(RealBox, TwoBoxesOnTwoThreadsKeepTheirOwnState) {
  // Both boxes are up at once with different captions, texts and buttons, so state shared between
  // them would show in one of the checks.
  ShownBox first([] { return ShowError(nullptr, "%s", kTwentyColumns); });
  ShownBox second(
      [] { return RunMessageBox(nullptr, "one\ntwo\nthree\nfour\nfive", "Second", MB_YESNO); });
  ASSERT_NE(first.window(), nullptr);
  ASSERT_NE(second.window(), nullptr);
  EXPECT_EQ(WindowText(first.window()), "Error");
  EXPECT_EQ(WindowText(second.window()), "Second");

  std::vector<HWND> secondButtons = Children(second.window());
  ASSERT_EQ(secondButtons.size(), 2u);
  SIZE cell = FontCell(FontOf(secondButtons[0]));
  // "three" is the longest of the five lines with 5 columns, and MB_YESNO carries no icon bits.
  EXPECT_TRUE(HasClientSizeFor(second.window(), cell, {5, 5}, false, 2));

  SendMessageA(secondButtons[1], BM_CLICK, 0, 0);
  EXPECT_EQ(second.Finish(), IDNO);
  // Ending the second box must leave the first one up and still able to return its own result.
  EXPECT_TRUE(IsWindowVisible(first.window()));
  PostMessageA(first.window(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(first.Finish(), IDCANCEL);
}

// The owner belongs to the test's thread, so messages sent to it from the box's thread are
// answered only while the test pumps.
HWND CreateOwner(int x, int y, int width, int height) {
  HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE | WS_CAPTION, x, y,
                               width, height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  PumpWaitingMessages();
  return owner;
}

TEST_F(RealBox, OwnedBoxIsCentredOverItsOwnerAndDisablesItWhileUp) {
  HWND owner = CreateOwner(100, 120, 700, 500);
  ASSERT_NE(owner, nullptr);
  {
    ShownBox shown([owner] { return ShowInformation(owner, "%s", kTwentyColumns); });
    HWND box = shown.window();
    ASSERT_NE(box, nullptr);
    // For an owned popup GetParent returns the owner.
    EXPECT_EQ(GetParent(box), owner);
    EXPECT_FALSE(IsWindowEnabled(owner));
    RECT frame;
    GetWindowRect(box, &frame);
    // Both sides are whole window frames in screen coordinates, and the owner lies where it was
    // created.
    EXPECT_EQ(frame.left, 100 + (700 - (frame.right - frame.left)) / 2);
    EXPECT_EQ(frame.top, 120 + (500 - (frame.bottom - frame.top)) / 2);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(shown.Finish(), IDOK);
  }
  // Checked after the inner block, when the box's thread has been joined and the owner must have
  // been enabled again.
  EXPECT_TRUE(IsWindowEnabled(owner));
  DestroyWindow(owner);
}

TEST_F(RealBox, MinimisedOwnerPutsTheBoxAtTheCursor) {
  HWND owner = CreateOwner(100, 120, 700, 500);
  ASSERT_NE(owner, nullptr);
  ShowWindow(owner, SW_MINIMIZE);
  PumpWaitingMessages();
  // Without a truly minimised owner the box would be centred, and the test would say nothing about
  // the cursor.
  ASSERT_TRUE(IsIconic(owner));
  ASSERT_TRUE(SetCursorPos(400, 300));
  {
    ShownBox shown([owner] { return ShowError(owner, "%s", kTwentyColumns); });
    HWND box = shown.window();
    ASSERT_NE(box, nullptr);
    RECT frame;
    GetWindowRect(box, &frame);
    // 30 left of the cursor at 400 and, below, 30 above it at 300. This holds while the box fits
    // in the work area there; otherwise it would be pushed back inside.
    EXPECT_EQ(frame.left, 370);
    EXPECT_EQ(frame.top, 270);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(shown.Finish(), IDOK);
  }
  DestroyWindow(owner);
}

TEST_F(RealBox, BoxThatCannotBeCreatedGivesMinusOneAndKeepsTheError) {
  // A value that is meant to name no window, so that creating the box fails on its owner.
  HWND noWindow = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7FFF0001));
  ShownBox shown([noWindow] { return ShowError(noWindow, "%s", "text"); });
  // No window ever appears, so the constructor's wait ends through done_.
  EXPECT_EQ(shown.window(), nullptr);
  EXPECT_EQ(shown.Finish(), -1);
  // The error of the failed creation must survive whatever the box code does before it returns.
  EXPECT_EQ(shown.lastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
}

}  // namespace
