#include "control_text.h"

#include <cstring>
#include <vector>

bool ReadControlText(HWND control, char* buffer, int capacity) {
  buffer[0] = '\0';
  // The reported length is never less than the text's; where the platform
  // converts from UTF-16 it may be more, so the text itself is measured. A
  // text grown since it was measured is cut beyond the capacity and refused.
  const int length = GetWindowTextLengthA(control);
  const int size = (length > capacity ? length : capacity) + 1;
  std::vector<char> whole(static_cast<size_t>(size), '\0');
  GetWindowTextA(control, whole.data(), size);
  const size_t got = std::strlen(whole.data());
  if (got >= static_cast<size_t>(capacity))
    return false;
  std::memcpy(buffer, whole.data(), got + 1);
  return true;
}
