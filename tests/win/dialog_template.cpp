/*
 * Decodes the running program's binary dialog and icon group resources into plain structs. A
 * lookup by type and id yields the raw bytes, and a cursor walks them from front to back. Reading
 * a field moves the cursor on, so fields must be taken in stored order and unwanted ones still
 * read or skipped. A dialog is read as header, optional font and then items; an icon group is read
 * entry by entry, with the image of each looked up as a resource of its own.
 */
#include "dialog_template.h"

#include <cstring>

namespace {

constexpr WORD kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);

// Reads a template's fields in order; every template field is 16-bit aligned
// and items start on 32-bit boundaries.
struct Cursor {
  // Alignment is counted from here, not from the address in memory.
  const BYTE* start;
  const BYTE* at;

  // Copies the bytes out because a DWORD may lie at an offset that is only a multiple of 2, where
  // a direct read would be misaligned.
  template <typename T>
  T Take() {
    T value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
  }
  void AlignTo4() {
    // Offset 26 moves on to 28, while 28 stays where it is.
    while ((at - start) % 4 != 0)
      ++at;
  }
};

std::string ToShiftJis(const wchar_t* text) {
  char bytes[1024];
  int length = WideCharToMultiByte(932, 0, text, -1, bytes, sizeof bytes, nullptr, nullptr);
  // The length includes the terminating zero: "OK" converts to 3 bytes and gives a string of 2. A
  // failed conversion, such as a text that needs more than 1024 bytes, reads "<bad>".
  return length > 0 ? std::string(bytes, static_cast<size_t>(length - 1)) : std::string("<bad>");
}

std::string TakeString(Cursor& cursor) {
  const wchar_t* text = reinterpret_cast<const wchar_t*>(cursor.at);
  size_t length = wcslen(text);
  cursor.at += (length + 1) * sizeof(wchar_t);
  return ToShiftJis(text);
}

// A string or, after 0xFFFF, an ordinal.
std::string TakeNameOrOrdinal(Cursor& cursor) {
  WORD first;
  // Only peeks, since TakeString still needs the first character. An absent menu or class is a
  // single zero word and comes out as an empty string.
  std::memcpy(&first, cursor.at, sizeof first);
  if (first != 0xFFFF)
    return TakeString(cursor);
  cursor.Take<WORD>();
  return "#" + std::to_string(cursor.Take<WORD>());
}

std::string ClassName(const std::string& name) {
  static const char* const predefined[] = {"Button",  "Edit",      "Static",
                                           "ListBox", "ScrollBar", "ComboBox"};
  // "#130" is 0x82, so index 2 gives "Static". Any other name or ordinal is returned unchanged.
  for (int ordinal = 0x80; ordinal <= 0x85; ++ordinal)
    if (name == "#" + std::to_string(ordinal))
      return predefined[ordinal - 0x80];
  return name;
}

DialogItem TakeItem(Cursor& cursor, bool extended) {
  cursor.AlignTo4();
  DialogItem item{};
  // The two layouts store the style and the extended style in opposite order.
  if (extended) {
    cursor.Take<DWORD>();  // help id
    item.exStyle = cursor.Take<DWORD>();
    item.style = cursor.Take<DWORD>();
  } else {
    item.style = cursor.Take<DWORD>();
    item.exStyle = cursor.Take<DWORD>();
  }
  item.x = cursor.Take<short>();
  item.y = cursor.Take<short>();
  item.cx = cursor.Take<short>();
  item.cy = cursor.Take<short>();
  // The classic id is a signed 16-bit field, so a stored 0xFFFF becomes -1, just as 0xFFFFFFFF
  // does in an extended item.
  item.id = extended ? static_cast<int>(cursor.Take<DWORD>()) : cursor.Take<short>();
  item.className = ClassName(TakeNameOrOrdinal(cursor));
  item.text = TakeNameOrOrdinal(cursor);
  cursor.at += cursor.Take<WORD>();  // creation data
  return item;
}

// The result points into the loaded module, so callers must not free it. The size is written only
// when the resource is found.
const BYTE* FindJapaneseResource(LPCSTR type, int id, DWORD* size) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceExA(module, type, MAKEINTRESOURCEA(id), kJapanese);
  if (!found)
    return nullptr;
  *size = SizeofResource(module, found);
  return static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
}

}  // namespace

bool LoadDialogTemplate(int id, DialogTemplate* dialog) {
  DWORD size;
  const BYTE* data = FindJapaneseResource(RT_DIALOG, id, &size);
  if (!data)
    return false;
  Cursor cursor{data, data};
  *dialog = DialogTemplate{};
  dialog->extended = cursor.Take<WORD>() == 1 && cursor.Take<WORD>() == 0xFFFF;
  if (dialog->extended) {
    cursor.Take<DWORD>();  // help id
    dialog->exStyle = cursor.Take<DWORD>();
    dialog->style = cursor.Take<DWORD>();
  } else {
    // In a classic template the words just tested are part of the style, so reading starts again
    // at the first byte.
    cursor.at = data;
    dialog->style = cursor.Take<DWORD>();
    dialog->exStyle = cursor.Take<DWORD>();
  }
  WORD count = cursor.Take<WORD>();
  dialog->x = cursor.Take<short>();
  dialog->y = cursor.Take<short>();
  dialog->cx = cursor.Take<short>();
  dialog->cy = cursor.Take<short>();
  TakeNameOrOrdinal(cursor);  // menu
  TakeNameOrOrdinal(cursor);  // window class
  dialog->caption = TakeString(cursor);
  if (dialog->style & (DS_SETFONT | DS_SHELLFONT)) {
    dialog->pointSize = cursor.Take<WORD>();
    if (dialog->extended) {
      dialog->weight = cursor.Take<WORD>();
      dialog->italic = cursor.Take<BYTE>();
      dialog->charset = cursor.Take<BYTE>();
    }
    dialog->typeface = TakeString(cursor);
  }
  for (WORD i = 0; i < count; ++i)
    dialog->items.push_back(TakeItem(cursor, dialog->extended));
  // Also false when the fields read add up to more than the resource's size; the dialog has been
  // filled in by then.
  return static_cast<DWORD>(cursor.at - data) <= size;
}

std::vector<IconImage> IconGroupImages(int id) {
  std::vector<IconImage> images;
  DWORD size;
  const BYTE* data = FindJapaneseResource(RT_GROUP_ICON, id, &size);
  if (!data)
    return images;
  Cursor cursor{data, data};
  cursor.Take<WORD>();  // reserved
  cursor.Take<WORD>();  // type
  WORD count = cursor.Take<WORD>();
  for (WORD i = 0; i < count; ++i) {
    BYTE width = cursor.Take<BYTE>();
    BYTE height = cursor.Take<BYTE>();
    cursor.at += 10;  // colours, reserved, planes, bit count, size
    const WORD iconId = cursor.Take<WORD>();
    DWORD imageSize = 0;
    const BYTE* image = FindJapaneseResource(RT_ICON, iconId, &imageSize);
    // A stored 0 means 256, which does not fit in a byte. An image whose resource is not found
    // keeps its place in the list, with empty bytes.
    images.push_back(
        {SIZE{width ? width : 256, height ? height : 256},
         image ? std::string(reinterpret_cast<const char*>(image), imageSize) : std::string()});
  }
  return images;
}

std::vector<SIZE> IconGroupSizes(int id) {
  std::vector<SIZE> sizes;
  for (const IconImage& image : IconGroupImages(id))
    sizes.push_back(image.size);
  return sizes;
}
