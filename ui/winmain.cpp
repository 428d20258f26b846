// The entry of Kestrine.exe.

#include <windows.h>

#include "app.h"
#include "main_window.h"

// Starts the program and runs its message loop, freeing RichEditLibrary only after the loop ends;
// a failed start returns 0.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  if (!StartApplication(instance, commandLine))
    return 0;
  const int exitCode = RunMessageLoop();
  FreeLibrary(RichEditLibrary);
  return exitCode;
}
