#pragma once

#include <windows.h>

// The program's start-up, its top-level window and the UI thread's loop.

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Everything before the message loop, in its fixed order. false when a step
// failed: its error has been shown and what it took released.
bool StartApplication(HINSTANCE instance, const char* commandLine);

// Enter, J and K while the results list has the focus go to the list itself,
// not to the form's dialog navigation, and make no character messages.
bool IsResultsListKey(const MSG& message);

// Runs until the quit message; returns its exit code.
int RunMessageLoop();
