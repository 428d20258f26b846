/*
 * Wraps list-view messages in typed calls on whichever list the caller passes, keeping no state of
 * its own. Row searches share one helper and state changes another, where row -1 stands for the
 * whole list.
 */
#include "list_view.h"

#include <commctrl.h>

int ListRowCount(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

namespace {

// The row given is itself skipped, so feeding each result back in walks the matching rows until
// -1.
int NextRowWith(HWND list, int after, UINT state) {
  return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(after), state));
}

void SetRowState(HWND list, int row, UINT mask, UINT state) {
  LVITEMA item{};
  item.stateMask = mask;
  item.state = state;
  SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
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
  // Clearing has to come first, or it would take the new row's selection too; with nothing
  // selected, the full repaint is spared.
  if (ListSelectedCount(list) > 0)
    SelectAllListRows(list, false);
  SetRowState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void FocusListRow(HWND list, int row) { SetRowState(list, row, LVIS_FOCUSED, LVIS_FOCUSED); }

void SelectAllListRows(HWND list, bool select) {
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SetRowState(list, -1, LVIS_SELECTED, select ? LVIS_SELECTED : 0);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  // Nothing was painted while redraw was off, so the whole list is due.
  InvalidateRect(list, nullptr, FALSE);
}

void ShowListRow(HWND list, int row) { SendMessageA(list, LVM_ENSUREVISIBLE, row, TRUE); }

void SetListRowCount(HWND list, int count) {
  SendMessageA(list, LVM_SETITEMCOUNT, count, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}
