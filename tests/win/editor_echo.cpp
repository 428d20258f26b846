// A stand-in editor for the launch tests: appends its command line, exactly
// as it was given, and a LF to the file named by KESTRINE_EDITOR_ECHO.

#include <windows.h>

#include <cstring>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableA("KESTRINE_EDITOR_ECHO", path, sizeof path);
  if (length == 0 || length >= sizeof path)
    return 2;
  // Appends are whole writes, so two launches never mix their lines.
  HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return 1;
  const char* commandLine = GetCommandLineA();
  const DWORD size = static_cast<DWORD>(std::strlen(commandLine));
  char line[1100];
  if (size + 1 > sizeof line)
    return 1;
  std::memcpy(line, commandLine, size);
  line[size] = '\n';
  DWORD written = 0;
  const BOOL ok = WriteFile(file, line, size + 1, &written, nullptr);
  CloseHandle(file);
  return ok && written == size + 1 ? 0 : 1;
}
