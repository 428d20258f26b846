#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Drives real windows of the test's thread, the UI thread, from a second
// thread: the UI thread runs its own action (a modal dialog, say) and pumps
// its messages, while the script sends or posts messages to its windows.

// Runs script on a second thread while this thread first runs onUiThread and
// then pumps messages until the script has ended.
void RunWhileDriven(const std::function<void()>& onUiThread, const std::function<void()>& script);

// A top-level window of thread with this caption (Shift-JIS), shown or not
// yet shown, or nullptr. A modal dialog is shown only once its loop first
// finds the queue empty.
HWND FindThreadWindow(DWORD thread, const std::string& caption);

// The same once it is visible, its set-up done; nullptr after a few seconds.
HWND WaitForThreadWindow(DWORD thread, const std::string& caption);

// A hidden edit control of the UI thread that carries SettlePostedMessages'
// marker in its selection.
HWND CreatePostMarker(HWND parent);

// Waits until every message posted to the UI thread before this call has
// been handled (by whatever loop runs there, a modal one too): the thread's
// posted messages arrive in order, so a marker posted behind them must come.
void SettlePostedMessages(HWND marker);

// The window that has the keyboard focus in dialog, a window of thread,
// once dialog is the foreground window: the programs of a parallel run take
// the foreground from each other, and a dialog gets its focus back when it
// is activated again. Call it from another thread than the dialog's.
HWND FocusInForeground(HWND dialog, DWORD thread);

// A visible top-level window of the test's thread to own dialogs.
HWND CreateOwnerWindow();

// One of the system's message boxes, as it was seen before it was closed.
struct SeenBox {
  std::string caption;  // "Error", "Warning" or "Information"
  int clientWidth;
  SIZE cell;  // of its font's "A"
  UINT dpi;   // that it was laid out for
};

// Closes the message boxes of thread one after the other with their button,
// settling its posted messages before each look, until none comes up.
std::vector<SeenBox> CloseMessageBoxes(DWORD thread, HWND marker);

// Whether the box was laid out for this one-line text with its icon: the
// boxes' texts cannot be read back, but their widths follow from them.
bool BoxFitsText(const SeenBox& box, const char* text);
