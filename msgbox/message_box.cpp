#include "message_box.h"

#include <algorithm>
#include <cstdio>

#include "window_dpi.h"

namespace {

// Shared by all boxes, and null until SetMessageBoxInstance is called.
HINSTANCE BoxInstance = nullptr;

struct BoxButton {
  const char* caption;
  int id;
};

// Entries from count on have null captions and are not to be read.
struct ButtonSet {
  int count;
  BoxButton buttons[3];
};

// Indexed by style & 0xF; the captions are the stored Shift-JIS texts.
constexpr ButtonSet kButtonSets[] = {
    {1, {{"ＯＫ", IDOK}}},
    {2, {{"ＯＫ", IDOK}, {"ｷｬﾝｾﾙ", IDCANCEL}}},
    {3, {{"中止(&A)", IDABORT}, {"再試行(&R)", IDRETRY}, {"無視(&I)", IDIGNORE}}},
    {3, {{"はい(&Y)", IDYES}, {"いいえ(&N)", IDNO}, {"ｷｬﾝｾﾙ", IDCANCEL}}},
    {2, {{"はい(&Y)", IDYES}, {"いいえ(&N)", IDNO}}},
    {2, {{"再試行(&R)", IDRETRY}, {"ｷｬﾝｾﾙ", IDCANCEL}}},
};

// Style 0x34 has set 4, the yes and no buttons. The sets 6 to 15 give null: such a box has no
// buttons and is left through Close.
const ButtonSet* FindButtonSet(UINT style) {
  UINT set = style & 0xF;
  return set < sizeof kButtonSets / sizeof kButtonSets[0] ? &kButtonSets[set] : nullptr;
}

struct BoxIcon {
  UINT styleBits;
  int systemIcon;
  UINT sound;
};

constexpr BoxIcon kIcons[] = {
    {MB_ICONHAND, 32513, MB_ICONHAND},                // IDI_HAND
    {MB_ICONQUESTION, 32514, MB_ICONQUESTION},        // IDI_QUESTION
    {MB_ICONEXCLAMATION, 32515, MB_ICONEXCLAMATION},  // IDI_EXCLAMATION
    {MB_ICONASTERISK, 32516, MB_ICONASTERISK},        // IDI_ASTERISK
};

const BoxIcon* FindBoxIcon(UINT style) {
  for (const BoxIcon& icon : kIcons)
    if ((style & 0xF0) == icon.styleBits)
      return &icon;
  return nullptr;
}

// Pixels at 96 DPI, as every length of box_layout.h.
constexpr int kTextTop = 10;
constexpr int kIconLeft = 20;
constexpr int kIconTop = 10;
constexpr int kIconSize = 32;

// What one box keeps while it is up; it lives on the stack of RunMessageBox
// and is reached from the box window, so boxes on two threads never share it.
struct BoxState {
  UINT style;
  const char* text;
  const char* caption;
  int result;
  HFONT font;
  int dpi;  // of the box's monitor; its font and lengths follow it
  int cw;
  int ch;
  BoxTextExtent extent;
};

BoxState* GetBoxState(HWND box) {
  return reinterpret_cast<BoxState*>(GetWindowLongPtrA(box, DWLP_USER));
}

// A cell of 6 x 12 pixels at 96 DPI.
HFONT CreateBoxFont(int dpi) {
  // The face name matches no installed font on purpose: the mapper picks a
  // fixed-pitch Shift-JIS font by the character set and pitch.
  return CreateFontA(BoxLength(12, dpi), BoxLength(6, dpi), 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                     SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     FIXED_PITCH | FF_DONTCARE, "ＭＳゴッシク");
}

void MeasureCharacterCell(HWND box, BoxState& state) {
  HDC dc = GetDC(box);
  HGDIOBJ oldFont = state.font ? SelectObject(dc, state.font) : nullptr;
  SIZE cell = {};
  GetTextExtentPoint32A(dc, "A", 1, &cell);
  if (oldFont)
    SelectObject(dc, oldFont);
  ReleaseDC(box, dc);
  state.cw = cell.cx;
  state.ch = cell.cy;
}

// The window's size around the client area laid out for the box's text.
SIZE BoxWindowSize(HWND box, const BoxState& state) {
  BoxSize client = ComputeBoxClientSize(state.cw, state.ch, state.extent, BoxHasIcon(state.style),
                                        BoxButtonCount(state.style), state.dpi);
  // The caption's styles include the dialog frame that the modal frame gives.
  RECT frame = {0, 0, client.width, client.height};
  AdjustWindowRectForWindow(box, &frame, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 0);
  return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

void SizeAndPlaceBox(HWND box, const BoxState& state) {
  const SIZE size = BoxWindowSize(box, state);
  RECT work = {};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  RECT around = work;
  POINT cursor = {};
  const POINT* atCursor = nullptr;
  HWND owner = GetParent(box);
  if (owner && IsWindowVisible(owner)) {
    if (IsIconic(owner)) {
      GetCursorPos(&cursor);
      atCursor = &cursor;
    } else {
      GetWindowRect(owner, &around);
    }
  }
  BoxFrame placed = PlaceBoxFrame(size.cx, size.cy, work, around, atCursor);
  SetWindowPos(box, HWND_TOP, placed.x, placed.y, placed.width, placed.height, 0);
}

// The buttons in a row centred at the foot of the client area, in the box's
// font.
void PlaceBoxButtons(HWND box, const BoxState& state) {
  RECT client = {};
  GetClientRect(box, &client);
  const int count = BoxButtonCount(state.style);
  const int pitch = BoxButtonPitch(state.cw, state.dpi);
  int x = (client.right - count * pitch + BoxLength(10, state.dpi)) / 2;
  const int y = client.bottom - state.ch - BoxLength(20, state.dpi);
  for (HWND button = GetWindow(box, GW_CHILD); button; button = GetWindow(button, GW_HWNDNEXT)) {
    SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), TRUE);
    MoveWindow(button, x, y, BoxButtonWidth(state.cw, state.dpi),
               state.ch + BoxLength(10, state.dpi), TRUE);
    x += pitch;
  }
}

void CreateBoxButtons(HWND box, const BoxState& state) {
  const ButtonSet* set = FindButtonSet(state.style);
  if (!set)
    return;
  for (int i = 0; i < set->count; ++i) {
    const BoxButton& button = set->buttons[i];
    // Plain push buttons in creation order, which is also the tab order.
    CreateWindowExA(0, "BUTTON", button.caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 0,
                    box, reinterpret_cast<HMENU>(static_cast<INT_PTR>(button.id)), BoxInstance,
                    nullptr);
  }
  PlaceBoxButtons(box, state);
}

void PlayBoxSound(UINT style) {
  const BoxIcon* icon = FindBoxIcon(style);
  if (!icon)
    return;
  MessageBeep(icon->sound);
  Sleep(50);
}

INT_PTR InitBox(HWND box, BoxState* state) {
  SetWindowLongPtrA(box, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  state->dpi = static_cast<int>(WindowDpi(box));
  state->font = CreateBoxFont(state->dpi);
  MeasureCharacterCell(box, *state);
  state->extent = MeasureBoxText(state->text);
  if (BoxButtonCount(state->style) > 0) {
    // With buttons only they end the box; with none, Close must stay.
    EnableMenuItem(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_DISABLED);
    DrawMenuBar(box);
    SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(state->caption));
  }
  SizeAndPlaceBox(box, *state);
  CreateBoxButtons(box, *state);
  PlayBoxSound(state->style);
  return TRUE;
}

// The box moved to a monitor of another DPI: the font, the size and the
// buttons for it, the box at the system's suggested place. Kept on the
// monitor that the suggestion lies on, which gave the DPI.
void RescaleBox(HWND box, BoxState& state, int dpi, const RECT& suggested) {
  HFONT oldFont = state.font;
  state.dpi = dpi;
  state.font = CreateBoxFont(dpi);
  MeasureCharacterCell(box, state);
  const SIZE size = BoxWindowSize(box, state);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoA(MonitorFromRect(&suggested, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT start = {suggested.left, suggested.top, suggested.left + size.cx,
                      suggested.top + size.cy};
  BoxFrame placed = PlaceBoxFrame(size.cx, size.cy, monitor.rcWork, start, nullptr);
  SetWindowPos(box, nullptr, placed.x, placed.y, placed.width, placed.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  PlaceBoxButtons(box, state);
  // The buttons draw in the new font from now on.
  if (oldFont)
    DeleteObject(oldFont);
  InvalidateRect(box, nullptr, TRUE);
}

// The system's icon drawn at the box's DPI, from its larger images.
void DrawBoxIcon(HDC dc, const BoxState& state, const BoxIcon& icon) {
  HICON image = LoadIconForDpi(nullptr, icon.systemIcon, kIconSize, static_cast<UINT>(state.dpi));
  if (!image)
    return;
  const int size = BoxLength(kIconSize, state.dpi);
  DrawIconEx(dc, BoxLength(kIconLeft, state.dpi), BoxLength(kIconTop, state.dpi), image, size, size,
             0, nullptr, DI_NORMAL);
  DestroyIcon(image);
}

void PaintBox(HWND box, const BoxState& state) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(box, &paint);
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldFont = state.font ? SelectObject(dc, state.font) : nullptr;
  if (const BoxIcon* icon = FindBoxIcon(state.style))
    DrawBoxIcon(dc, state, *icon);
  int left = BoxTextLeft(BoxHasIcon(state.style), state.dpi);
  const int top = BoxLength(kTextTop, state.dpi);
  ForEachBoxTextRun(state.text, [&](const BoxTextRun& run) {
    TextOutA(dc, left + run.column * state.cw, top + run.line * state.ch, run.bytes, run.length);
  });
  if (oldFont)
    SelectObject(dc, oldFont);
  EndPaint(box, &paint);
}

INT_PTR CALLBACK BoxProc(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG)
    return InitBox(box, reinterpret_cast<BoxState*>(lparam));
  BoxState* state = GetBoxState(box);
  if (!state)
    return FALSE;
  if (message == WM_PAINT) {
    PaintBox(box, *state);
    return TRUE;
  }
  if (message == WM_DPICHANGED) {
    // Handled here, so the dialog manager does not scale the box's template.
    RescaleBox(box, *state, LOWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
    return TRUE;
  }
  if (message == WM_COMMAND) {
    // Any command 1 to 7 ends the box, whatever its notification code, so
    // Enter and Escape from the dialog manager do too.
    int id = LOWORD(wparam);
    if (id < IDOK || id > IDNO)
      return FALSE;
    state->result = id;
    EndDialog(box, 0);
    return TRUE;
  }
  return FALSE;
}

// The template of a box with no controls, no menu, the standard dialog class
// and no title; the box sizes itself and makes its buttons.
void FillBoxTemplate(void* block) {
  auto* dialog = static_cast<DLGTEMPLATE*>(block);
  dialog->style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  dialog->dwExtendedStyle = 0;
  dialog->cdit = 0;
  // Position and size are provisional, in dialog units; SizeAndPlaceBox replaces them.
  dialog->x = 0;
  dialog->y = 10;
  dialog->cx = 100;
  dialog->cy = 50;
  // The three arrays must follow the fixed part directly. As the style lacks DS_SETFONT, no font
  // data comes after them.
  WORD* names = reinterpret_cast<WORD*>(dialog + 1);
  names[0] = 0;  // menu
  names[1] = 0;  // window class
  names[2] = 0;  // title
}

// The fixed part's 18 bytes and the three WORDs take 24; the rest stays zero.
constexpr SIZE_T kTemplateSize = 82;

int ShowFormatted(HWND owner, const char* caption, UINT style, const char* format, va_list args) {
  char text[kMessageTextSize];
  FormatBoxText(text, sizeof text, format, args);
  return RunMessageBox(owner, text, caption, style);
}

}  // namespace

void SetMessageBoxInstance(HINSTANCE instance) { BoxInstance = instance; }

int RunMessageBox(HWND owner, const char* text, const char* caption, UINT style) {
  BoxState state = {style, text, caption, IDCANCEL, nullptr, kBoxBaseDpi, 0, 0, {0, 0}};
  HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, kTemplateSize);
  if (!block)
    return -1;
  FillBoxTemplate(block);
  INT_PTR shown = DialogBoxIndirectParamA(BoxInstance, static_cast<LPCDLGTEMPLATEA>(block), owner,
                                          BoxProc, reinterpret_cast<LPARAM>(&state));
  DWORD error = GetLastError();
  GlobalFree(block);
  // Deleted only now that the buttons that used it are gone.
  if (state.font)
    DeleteObject(state.font);
  if (shown == -1) {
    SetLastError(error);
    return -1;
  }
  return state.result;
}

// Escape gives IDCANCEL here, although the box has only the one button.
int ShowError(HWND owner, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = ShowFormatted(owner, "Error", MB_ICONHAND | MB_OK, format, args);
  va_end(args);
  return result;
}

int ShowWarning(HWND owner, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = ShowFormatted(owner, "Warning", MB_ICONEXCLAMATION | MB_OK, format, args);
  va_end(args);
  return result;
}

int ShowInformation(HWND owner, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = ShowFormatted(owner, "Information", MB_ICONASTERISK | MB_OK, format, args);
  va_end(args);
  return result;
}

int BoxButtonCount(UINT style) {
  const ButtonSet* set = FindButtonSet(style);
  return set ? set->count : 0;
}

bool BoxHasIcon(UINT style) { return FindBoxIcon(style) != nullptr; }

BoxFrame PlaceBoxFrame(int width, int height, const RECT& work, const RECT& around,
                       const POINT* cursor) {
  int w = std::min(width, static_cast<int>(work.right - work.left));
  int h = std::min(height, static_cast<int>(work.bottom - work.top));
  int x;
  int y;
  if (cursor) {
    x = cursor->x - 30;
    y = cursor->y - 30;
  } else {
    // An owner from 100 to 900 and a box 400 wide give 100 + (800 - 400) / 2 = 300.
    x = around.left + (around.right - around.left - w) / 2;
    y = around.top + (around.bottom - around.top - h) / 2;
  }
  // As w was cut to the work area, right - w is not less than left and both limits can hold. A
  // cursor at 10 gives -20, which becomes 0 if the work area starts there.
  x = std::max(static_cast<int>(work.left), std::min(x, static_cast<int>(work.right) - w));
  y = std::max(static_cast<int>(work.top), std::min(y, static_cast<int>(work.bottom) - h));
  return BoxFrame{x, y, w, h};
}
