/*
 * Gathers the list's rows as text and hands them to the clipboard or to a file. For whole rows,
 * HitsOfRows turns row numbers into hit numbers, ForEachHitLine reads the lines and AppendGrepRow
 * formats them; copying paths takes them from the stored hits and reads no file. A copy is held in
 * memory in both character sets until it is complete, while a save writes as it goes.
 */
#include "results_export.h"

#include <commdlg.h>

#include <cstring>
#include <set>
#include <vector>

#include "hit_line_reader.h"
#include "list_view.h"
#include "message_box.h"
#include "resource.h"
#include "results_list.h"
#include "results_sort.h"

namespace {

// The save dialog's two types, in the order of their filter indices.
constexpr char kSaveFilter[] = "テキスト Shift-JIS (*.txt)\0*.txt\0テキスト UTF-8 (*.txt)\0*.txt\0";
constexpr DWORD kUtf8FilterIndex = 2;

// What a save gathers before it writes.
constexpr size_t kWriteChunk = size_t{1} << 20;

HWND ResultsList(HWND form) { return GetDlgItem(form, ID_RESULTS); }

// Makes a movable block, the kind SetClipboardData takes, with terminator zero bytes after the
// text: two for UTF-16, one for Shift-JIS. The caller owns the block; null means the allocation
// failed.
HGLOBAL GlobalCopy(const std::string& bytes, size_t terminator) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + terminator);
  if (block == nullptr)
    return nullptr;
  char* data = static_cast<char*>(GlobalLock(block));
  std::memcpy(data, bytes.data(), bytes.size());
  std::memset(data + bytes.size(), 0, terminator);
  GlobalUnlock(block);
  return block;
}

void SetClipboardBlock(UINT format, const std::string& bytes, size_t terminator) {
  HGLOBAL block = GlobalCopy(bytes, terminator);
  // Once SetClipboardData succeeds the system owns the block, and freeing it would break the
  // clipboard. Only a refused block is still ours to free.
  if (block != nullptr && SetClipboardData(format, block) == nullptr)
    GlobalFree(block);
}

// Both forms of a text on the clipboard: Unicode, and Shift-JIS for the
// programs that ask for the ANSI text.
void PutOnClipboard(HWND form, const std::string& shiftJis, const std::string& utf16) {
  // An empty copy returns before EmptyClipboard, so what the clipboard held stays there.
  if (shiftJis.empty() || !OpenClipboard(form))
    return;
  EmptyClipboard();
  SetClipboardBlock(CF_UNICODETEXT, utf16, 2);
  SetClipboardBlock(CF_TEXT, shiftJis, 1);
  CloseClipboard();
}

// The wait cursor while many rows are read.
class WaitCursor {
 public:
  WaitCursor() : old_(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(old_); }

 private:
  HCURSOR old_;
};

// A write that succeeds but takes fewer bytes than given counts as a failure too.
bool WriteAll(HANDLE file, const std::string& bytes) {
  DWORD written = 0;
  return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

// The hits of every row, or of the selected rows, in the list's order.
std::vector<uint32_t> HitsOfRows(HWND list, bool selectedOnly) {
  std::vector<uint32_t> hits;
  auto add = [&hits](int row) {
    // A row number is only a place in the shown order; HitOfRow gives the hit that stands there,
    // which is what ForEachHitLine is passed.
    hits.push_back(static_cast<uint32_t>(HitOfRow(static_cast<size_t>(row))));
  };
  if (selectedOnly) {
    ForEachSelectedRow(list, add);
  } else {
    const int count = ListRowCount(list);
    hits.reserve(static_cast<size_t>(count));
    for (int row = 0; row < count; ++row)
      add(row);
  }
  return hits;
}

bool WriteRows(HWND form, HANDLE file, TextForm textForm) {
  std::string text;
  bool written = true;
  ForEachHitLine(ResultHits, HitsOfRows(ResultsList(form), false), HitLineReader::kLineLimit,
                 [&](const StoredHit& hit, const std::string& line, bool complete) {
                   AppendGrepRow(hit, line, complete, textForm, false, &text);
                   // Text is written and cleared each time it reaches 1 MiB, and the rest goes out
                   // after the last row. Once a write fails, written stays false and no further
                   // write is tried.
                   if (text.size() >= kWriteChunk && written) {
                     written = WriteAll(file, text);
                     text.clear();
                   }
                 });
  return written && WriteAll(file, text);
}

}  // namespace

void ForEachSelectedRow(HWND list, const std::function<void(int)>& each) {
  const int count = ListRowCount(list);
  if (count > 0 && ListSelectedCount(list) == count) {
    for (int row = 0; row < count; ++row)
      each(row);
    return;
  }
  // Each call asks for the next selected row after the one given; a negative row ends the loop.
  for (int row = ListSelectedRow(list); row >= 0; row = ListSelectedRow(list, row))
    each(row);
}

void CopySelectedRows(HWND form) {
  WaitCursor wait;
  std::string shiftJis, utf16;
  ForEachHitLine(ResultHits, HitsOfRows(ResultsList(form), true), HitLineReader::kLineLimit,
                 [&](const StoredHit& hit, const std::string& line, bool complete) {
                   // One read of the line serves both forms, so the two texts hold the same rows
                   // in the same order.
                   AppendGrepRow(hit, line, complete, TextForm::ShiftJis, true, &shiftJis);
                   AppendGrepRow(hit, line, complete, TextForm::Utf16Le, true, &utf16);
                 });
  PutOnClipboard(form, shiftJis, utf16);
}

void CopySelectedPaths(HWND form) {
  std::set<std::string> copied;
  std::string shiftJis, utf16;
  ForEachSelectedRow(ResultsList(form), [&](int row) {
    const StoredHit* hit = RowHit(row);
    // insert reports whether the path is new, so a file with several selected hits is copied once,
    // at the place of its first selected row.
    if (hit == nullptr || !copied.insert(hit->fullPath).second)
      return;
    const size_t size = std::strlen(hit->fullPath);
    for (const TextForm textForm : {TextForm::ShiftJis, TextForm::Utf16Le}) {
      std::string& out = textForm == TextForm::ShiftJis ? shiftJis : utf16;
      AppendShiftJisText(hit->fullPath, size, textForm, &out);
      AppendShiftJisText("\r\n", 2, textForm, &out);
    }
  });
  PutOnClipboard(form, shiftJis, utf16);
}

bool SaveResults(HWND form, const char* path, TextForm textForm) {
  WaitCursor wait;
  HANDLE file =
      CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  const bool written = WriteRows(form, file, textForm);
  // CloseHandle stands first in the condition so that it runs after a failed write too. The file
  // was opened without sharing, so DeleteFileA could not remove it while the handle was open.
  if (!CloseHandle(file) || !written) {
    DeleteFileA(path);
    return false;
  }
  return true;
}

void SaveResultsAs(HWND form) {
  char path[MAX_PATH] = "";
  OPENFILENAMEA save{};
  save.lStructSize = sizeof save;
  save.hwndOwner = form;
  save.lpstrFilter = kSaveFilter;
  save.nFilterIndex = 1;
  save.lpstrFile = path;
  save.nMaxFile = sizeof path;
  save.lpstrTitle = "結果を保存";
  save.lpstrDefExt = "txt";
  save.Flags =
      OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!GetSaveFileNameA(&save))
    return;
  // The dialog writes the user's choice back to nFilterIndex, counted from 1; anything but the
  // second type is saved as Shift-JIS.
  const TextForm textForm =
      save.nFilterIndex == kUtf8FilterIndex ? TextForm::Utf8 : TextForm::ShiftJis;
  if (!SaveResults(form, path, textForm))
    ShowError(form, "%s", "結果を保存できません。");
}
