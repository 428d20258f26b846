// Drives a running Kestrine.exe from another process of the same Wine prefix,
// as a user would: fills the form, presses the search button and waits for
// the inputs to come back, asking the form for an answer every 20 ms on the
// way. Prints one line per search with its time, the slowest answer, the
// rows and the resident memory of the program (read from Linux's /proc).
// Then it searches the LARGE location again, selects every row as Ctrl+A
// does and clicks the header 場所 twice, timing each sort to its mark on
// the header with the slowest answer meanwhile, and searches the COPIED
// one, selects all and copies the rows, counting the lines that the
// clipboard gives back as Unicode.
//
//   window_probe PID TYPES STRINGS LARGE COPIED LOCATION...
//
// PID is the Linux process of Kestrine.exe; each LOCATION is searched once,
// in turn, after the idle window's memory is printed.

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "resource.h"

namespace {

HWND FindForm() {
  for (int tries = 0; tries < 200; ++tries) {
    HWND window = FindWindowA("kestrine", "Kestrine 1.76");
    HWND form = window != nullptr ? FindWindowExA(window, nullptr, "#32770", nullptr) : nullptr;
    if (form != nullptr)
      return form;
    Sleep(100);
  }
  return nullptr;
}

// VmRSS of the Linux process, in KiB; -1 when it cannot be read.
long ResidentKiB(const char* pid) {
  char path[64];
  std::snprintf(path, sizeof path, "Z:\\proc\\%s\\status", pid);
  FILE* status = std::fopen(path, "r");
  if (status == nullptr)
    return -1;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::strncmp(line, "VmRSS:", 6) == 0)
      kib = std::strtol(line + 6, nullptr, 10);
  std::fclose(status);
  return kib;
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) {
  return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void SetField(HWND form, int id, const char* text) {
  SendDlgItemMessageA(form, id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

// A block of memory in the program's process, for the messages whose
// records the list and its header read and write there.
class RemoteBlock {
 public:
  RemoteBlock(HWND window, size_t size) : size_(size) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, id);
    address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
  }
  ~RemoteBlock() {
    VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    CloseHandle(process_);
  }
  LPARAM address() const { return reinterpret_cast<LPARAM>(address_); }
  void Write(const void* data) { WriteProcessMemory(process_, address_, data, size_, nullptr); }
  void Read(void* data) { ReadProcessMemory(process_, address_, data, size_, nullptr); }

 private:
  size_t size_;
  HANDLE process_;
  void* address_;
};

// How long the window takes to answer a message now, in seconds.
double AnswerSeconds(HWND form, LARGE_INTEGER frequency) {
  LARGE_INTEGER asked, answered;
  QueryPerformanceCounter(&asked);
  DWORD_PTR result = 0;
  SendMessageTimeoutA(form, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
  QueryPerformanceCounter(&answered);
  return Seconds(asked, answered, frequency);
}

HWND ResultsList(HWND form) { return GetDlgItem(form, ID_RESULTS); }

// Every row selected as Ctrl+A selects them: the state of row -1, drawn
// once. Prints the time until the list has answered.
void SelectAll(HWND form) {
  HWND list = ResultsList(form);
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  RemoteBlock block(list, sizeof(LVITEMA));
  LVITEMA item{};
  item.stateMask = LVIS_SELECTED;
  item.state = LVIS_SELECTED;
  block.Write(&item);
  QueryPerformanceCounter(&start);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), block.address());
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, FALSE);
  AnswerSeconds(form, frequency);
  QueryPerformanceCounter(&end);
  std::printf("select_all rows=%ld selected=%ld ms=%.1f\n",
              static_cast<long>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)),
              static_cast<long>(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0)),
              Seconds(start, end, frequency) * 1000);
  std::fflush(stdout);
}

int HeaderFormat(HWND header, int column) {
  RemoteBlock block(header, sizeof(HDITEMA));
  HDITEMA item{};
  item.mask = HDI_FORMAT;
  block.Write(&item);
  SendMessageA(header, HDM_GETITEMA, column, block.address());
  block.Read(&item);
  return item.fmt;
}

// A click on the header of column, near its left end, which the list
// shows, then the wait for its mark, asking the window for an answer
// every 20 ms.
void SortBy(HWND form, int column, int mark, const char* name) {
  HWND header = reinterpret_cast<HWND>(SendMessageA(ResultsList(form), LVM_GETHEADER, 0, 0));
  RemoteBlock block(header, sizeof(RECT));
  SendMessageA(header, HDM_GETITEMRECT, column, block.address());
  RECT rect{};
  block.Read(&rect);
  const LPARAM point = MAKELPARAM(rect.left + 10, (rect.top + rect.bottom) / 2);
  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  PostMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, point);
  PostMessageA(header, WM_LBUTTONUP, 0, point);
  double slowest = 0;
  for (;;) {
    const double answer = AnswerSeconds(form, frequency);
    slowest = answer > slowest ? answer : slowest;
    if (HeaderFormat(header, column) & mark)
      break;
    Sleep(20);
  }
  QueryPerformanceCounter(&now);
  std::printf("sort column=%d order=%s seconds=%.2f slowest_answer_ms=%.1f\n", column, name,
              Seconds(start, now, frequency), slowest * 1000);
  std::fflush(stdout);
}

// The rows copied as the menu's 「行をコピー」 copies them, and the lines
// of the Unicode text on the clipboard.
void CopyRows(HWND form) {
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  SendMessageA(form, WM_COMMAND, ID_MENU_COPY_ROWS, 0);
  QueryPerformanceCounter(&end);
  long lines = -1;
  if (OpenClipboard(nullptr)) {
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const auto* text = data != nullptr ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
    if (text != nullptr) {
      lines = 0;
      for (const wchar_t* c = text; *c != L'\0'; ++c)
        lines += *c == L'\n' ? 1 : 0;
      GlobalUnlock(data);
    }
    CloseClipboard();
  }
  std::printf("copy rows=%ld lines=%ld seconds=%.2f\n",
              static_cast<long>(SendDlgItemMessageA(form, ID_RESULTS, LVM_GETITEMCOUNT, 0, 0)),
              lines, Seconds(start, end, frequency));
  std::fflush(stdout);
}

// One search from the click to the inputs coming back.
void Search(HWND form, const char* pid, const char* location) {
  SetField(form, ID_LOCATION, location);
  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  HWND inputs = GetDlgItem(form, ID_LOCATION);
  PostMessageA(form, WM_COMMAND, ID_SEARCH_BUTTON, 0);
  bool locked = false;
  double slowest = 0;
  for (;;) {
    const double answer = AnswerSeconds(form, frequency);
    slowest = answer > slowest ? answer : slowest;
    const bool enabled = IsWindowEnabled(inputs) != FALSE;
    locked = locked || !enabled;
    if (locked && enabled)
      break;
    Sleep(20);
  }
  QueryPerformanceCounter(&now);
  const LRESULT rows = SendDlgItemMessageA(form, ID_RESULTS, LVM_GETITEMCOUNT, 0, 0);
  std::printf("rows=%ld seconds=%.2f slowest_answer_ms=%.1f rss_kib=%ld\n", static_cast<long>(rows),
              Seconds(start, now, frequency), slowest * 1000, ResidentKiB(pid));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7) {
    std::fprintf(stderr, "usage: window_probe PID TYPES STRINGS LARGE COPIED LOCATION...\n");
    return 2;
  }
  HWND form = FindForm();
  if (form == nullptr) {
    std::fprintf(stderr, "window_probe: no Kestrine window\n");
    return 1;
  }
  Sleep(1000);
  std::printf("idle rss_kib=%ld\n", ResidentKiB(argv[1]));
  std::fflush(stdout);
  SetField(form, ID_FILETYPES, argv[2]);
  SetField(form, ID_STRINGS, argv[3]);
  for (int i = 6; i < argc; ++i)
    Search(form, argv[1], argv[i]);
  // Wide enough for the header 場所 to be seen and clicked.
  SetWindowPos(GetParent(form), nullptr, 0, 0, 1500, 800, SWP_NOMOVE | SWP_NOZORDER);
  Search(form, argv[1], argv[4]);
  SelectAll(form);
  SortBy(form, 2, HDF_SORTUP, "up");
  SortBy(form, 2, HDF_SORTDOWN, "down");
  Search(form, argv[1], argv[5]);
  SelectAll(form);
  CopyRows(form);
  return 0;
}
