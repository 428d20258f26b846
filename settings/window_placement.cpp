/*
 * Keeps the main window's rectangle as one binary value under the key SettingsKeyPath names, so
 * that key must be set first. Loading checks type, size and edges before it touches the caller's
 * rectangle.
 */
#include "window_placement.h"

#include <cstdint>

#include "registry_store.h"
#include "settings.h"

namespace {

constexpr char WINDOW_RECT_NAME[] = "WindowRect";

// Fixes the stored layout at four 32-bit numbers, whatever RECT is declared as.
struct StoredRect {
  int32_t left, top, right, bottom;
};
static_assert(sizeof(StoredRect) == 16);

}  // namespace

bool LoadWindowRect(RECT* rect) {
  StoredRect stored{};
  DWORD type = 0;
  DWORD size = sizeof stored;
  if (ReadSetting(HKEY_CURRENT_USER, SettingsKeyPath(), WINDOW_RECT_NAME, &type, &stored, &size) < 0 ||
      type != REG_BINARY || size != sizeof stored || stored.right <= stored.left ||
      stored.bottom <= stored.top)
    return false;
  *rect = {stored.left, stored.top, stored.right, stored.bottom};
  return true;
}

int SaveWindowRect(const RECT& rect) {
  const StoredRect stored{rect.left, rect.top, rect.right, rect.bottom};
  return WriteSetting(HKEY_CURRENT_USER, SettingsKeyPath(), WINDOW_RECT_NAME, REG_BINARY, &stored,
                      sizeof stored) < 0
             ? -1
             : 0;
}
