#include "list_view.h"

#include <commctrl.h>

int ListRowCount(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

namespace {

int NextRowWith(HWND list, int after, UINT state) {
  return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(after), state));
}

}  // namespace

int ListSelectedRow(HWND list, int after) { return NextRowWith(list, after, LVNI_SELECTED); }

int ListSelectedCount(HWND list) {
  return static_cast<int>(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0));
}

bool IsListRowSelected(HWND list, int row) {
  return (SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) &
          LVIS_SELECTED) != 0;
}

int ListFocusedRow(HWND list) { return NextRowWith(list, -1, LVNI_FOCUSED); }

void SelectListRow(HWND list, int row) {
  LVITEMA item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

void ShowListRow(HWND list, int row) { SendMessageA(list, LVM_ENSUREVISIBLE, row, TRUE); }

void SetListRowCount(HWND list, int count) {
  SendMessageA(list, LVM_SETITEMCOUNT, count, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}
