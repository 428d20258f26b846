#include "message_box.h"

#include <algorithm>
#include <cstdio>

namespace {

HINSTANCE BoxInstance = nullptr;

struct BoxButton {
  const char* caption;
  int id;
};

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

constexpr int kTextTop = 10;
constexpr int kIconLeft = 20;
constexpr int kIconTop = 10;

// What one box keeps while it is up; it lives on the stack of RunMessageBox
// and is reached from the box window, so boxes on two threads never share it.
struct BoxState {
  UINT style;
  const char* text;
  const char* caption;
  int result;
  HFONT font;
  int cw;
  int ch;
  BoxTextExtent extent;
};

BoxState* GetBoxState(HWND box) {
  return reinterpret_cast<BoxState*>(GetWindowLongPtrA(box, DWLP_USER));
}

HFONT CreateBoxFont() {
  // The face name matches no installed font on purpose: the mapper picks a
  // fixed-pitch Shift-JIS font by the character set and pitch.
  return CreateFontA(12, 6, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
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

void SizeAndPlaceBox(HWND box, const BoxState& state) {
  BoxSize client = ComputeBoxClientSize(state.cw, state.ch, state.extent, BoxHasIcon(state.style),
                                        BoxButtonCount(state.style));
  // The caption's styles include the dialog frame that the modal frame gives.
  RECT frame = {0, 0, client.width, client.height};
  AdjustWindowRect(&frame, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, FALSE);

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
  BoxFrame placed =
      PlaceBoxFrame(frame.right - frame.left, frame.bottom - frame.top, work, around, atCursor);
  SetWindowPos(box, HWND_TOP, placed.x, placed.y, placed.width, placed.height, 0);
}

void CreateBoxButtons(HWND box, const BoxState& state) {
  const ButtonSet* set = FindButtonSet(state.style);
  if (!set)
    return;
  RECT client = {};
  GetClientRect(box, &client);
  int x = (client.right - set->count * BoxButtonPitch(state.cw) + 10) / 2;
  int y = client.bottom - state.ch - 20;
  for (int i = 0; i < set->count; ++i) {
    const BoxButton& button = set->buttons[i];
    // Plain push buttons in creation order, which is also the tab order.
    HWND control = CreateWindowExA(0, "BUTTON", button.caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                   x, y, BoxButtonWidth(state.cw), state.ch + 10, box,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(button.id)),
                                   BoxInstance, nullptr);
    if (control)
      SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), TRUE);
    x += BoxButtonPitch(state.cw);
  }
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
  state->font = CreateBoxFont();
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

void PaintBox(HWND box, const BoxState& state) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(box, &paint);
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldFont = state.font ? SelectObject(dc, state.font) : nullptr;
  if (const BoxIcon* icon = FindBoxIcon(state.style)) {
    HICON image = LoadIconA(nullptr, MAKEINTRESOURCEA(icon->systemIcon));
    if (image)
      DrawIcon(dc, kIconLeft, kIconTop, image);
  }
  int left = BoxTextLeft(BoxHasIcon(state.style));
  ForEachBoxTextRun(state.text, [&](const BoxTextRun& run) {
    TextOutA(dc, left + run.column * state.cw, kTextTop + run.line * state.ch, run.bytes,
             run.length);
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
  dialog->x = 0;
  dialog->y = 10;
  dialog->cx = 100;
  dialog->cy = 50;
  WORD* names = reinterpret_cast<WORD*>(dialog + 1);
  names[0] = 0;  // menu
  names[1] = 0;  // window class
  names[2] = 0;  // title
}

constexpr SIZE_T kTemplateSize = 82;

int ShowFormatted(HWND owner, const char* caption, UINT style, const char* format, va_list args) {
  char text[kMessageTextSize];
  FormatBoxText(text, sizeof text, format, args);
  return RunMessageBox(owner, text, caption, style);
}

}  // namespace

void SetMessageBoxInstance(HINSTANCE instance) { BoxInstance = instance; }

int RunMessageBox(HWND owner, const char* text, const char* caption, UINT style) {
  BoxState state = {style, text, caption, IDCANCEL, nullptr, 0, 0, {0, 0}};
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
    x = around.left + (around.right - around.left - w) / 2;
    y = around.top + (around.bottom - around.top - h) / 2;
  }
  x = std::max(static_cast<int>(work.left), std::min(x, static_cast<int>(work.right) - w));
  y = std::max(static_cast<int>(work.top), std::min(y, static_cast<int>(work.bottom) - h));
  return BoxFrame{x, y, w, h};
}
