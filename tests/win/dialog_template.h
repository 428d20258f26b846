#pragma once

#include <windows.h>

#include <string>
#include <vector>

// A dialog template read back from the program's resources, so that tests can
// compare it with the layout it should have. Texts are converted to Shift-JIS
// (code page 932); an ordinal text or class reads "#n", the predefined control
// classes by their names ("Button", "Edit", ...).

struct DialogItem {
  int id;
  std::string className;
  std::string text;
  short x, y, cx, cy;
  DWORD style;
  DWORD exStyle;
};

struct DialogTemplate {
  bool extended;  // DLGTEMPLATEEX
  DWORD style;
  DWORD exStyle;
  short x, y, cx, cy;
  std::string caption;
  WORD pointSize;
  WORD weight;   // extended templates only
  BYTE italic;   // extended templates only
  BYTE charset;  // extended templates only
  std::string typeface;
  std::vector<DialogItem> items;
};

// Reads the Japanese dialog resource id of this program. False when there is
// none.
bool LoadDialogTemplate(int id, DialogTemplate* dialog);

// An image of an icon group: its size and the bytes of its RT_ICON
// resource (a bitmap's header and pixels, or a PNG file).
struct IconImage {
  SIZE size;
  std::string bytes;
};

// The images of the Japanese icon group id, in stored order.
std::vector<IconImage> IconGroupImages(int id);

// The sizes of the images in the Japanese icon group id, in stored order.
std::vector<SIZE> IconGroupSizes(int id);
