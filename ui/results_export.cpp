#include "results_export.h"

#include <cstring>

#include "hit_line_reader.h"
#include "list_view.h"
#include "resource.h"
#include "result_text.h"
#include "results_list.h"

namespace {

HWND ResultsList(HWND form) { return GetDlgItem(form, ID_RESULTS); }

// Reads the rows' lines through one reader, so that the rows of a file
// read it once; a line that cannot be read is empty.
class RowLines {
 public:
  const StoredHit* Read(int row) {
    const StoredHit* hit = RowHit(row);
    if (hit != nullptr && !reader_.ReadHitLine(*hit, HitLineReader::kLineLimit, &line, &complete)) {
      line.clear();
      complete = true;
    }
    return hit;
  }

  std::string line;
  bool complete = true;

 private:
  HitLineReader reader_;
};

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
  if (block != nullptr && SetClipboardData(format, block) == nullptr)
    GlobalFree(block);
}

// Both forms of a text on the clipboard: Unicode, and Shift-JIS for the
// programs that ask for the ANSI text.
void PutOnClipboard(HWND form, const std::string& shiftJis, const std::string& utf16) {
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

}  // namespace

void ForEachSelectedRow(HWND list, const std::function<void(int)>& each) {
  const int count = ListRowCount(list);
  if (count > 0 && ListSelectedCount(list) == count) {
    for (int row = 0; row < count; ++row)
      each(row);
    return;
  }
  for (int row = ListSelectedRow(list); row >= 0; row = ListSelectedRow(list, row))
    each(row);
}

void CopySelectedRows(HWND form) {
  WaitCursor wait;
  RowLines lines;
  std::string shiftJis, utf16;
  ForEachSelectedRow(ResultsList(form), [&](int row) {
    const StoredHit* hit = lines.Read(row);
    if (hit == nullptr)
      return;
    AppendGrepRow(*hit, lines.line, lines.complete, TextForm::ShiftJis, true, &shiftJis);
    AppendGrepRow(*hit, lines.line, lines.complete, TextForm::Utf16Le, true, &utf16);
  });
  PutOnClipboard(form, shiftJis, utf16);
}
