// Drives a running Kestrine.exe from another process of the same Wine prefix,
// as a user would: fills the form, presses the search button and waits for
// the inputs to come back, asking the form for an answer every 20 ms on the
// way. Prints one line per search with its time, the slowest answer, the
// rows and the resident memory of the program (read from Linux's /proc).
//
//   window_probe PID TYPES STRINGS LOCATION...
//
// PID is the Linux process of Kestrine.exe; each LOCATION is searched once,
// in turn, after the idle window's memory is printed.

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    LARGE_INTEGER asked, answered;
    QueryPerformanceCounter(&asked);
    DWORD_PTR result = 0;
    SendMessageTimeoutA(form, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
    QueryPerformanceCounter(&answered);
    const double answer = Seconds(asked, answered, frequency);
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
  if (argc < 5) {
    std::fprintf(stderr, "usage: window_probe PID TYPES STRINGS LOCATION...\n");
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
  for (int i = 4; i < argc; ++i)
    Search(form, argv[1], argv[i]);
  return 0;
}
