/*
 * Fits the results list and the preview to the form's size. RememberFormLayout records both
 * rectangles and the client size, and LayOutForm works out new places from that record, not from
 * the current positions, so repeated sizing cannot add up to a drift.
 */
#include "form_layout.h"

#include "resource.h"

namespace {

struct FormLayout {
  bool remembered = false;
  SIZE form;  // the client area at the template size
  RECT list;  // in the form's client coordinates
  RECT preview;
};
FormLayout Layout;

RECT ChildRect(HWND form, int id) {
  RECT rect{};
  GetWindowRect(GetDlgItem(form, id), &rect);
  // GetWindowRect gives screen coordinates; the RECT is mapped as two points into the form's
  // client area.
  MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void MoveChild(HWND form, int id, LONG left, LONG top, LONG width, LONG height) {
  MoveWindow(GetDlgItem(form, id), left, top, width, height, TRUE);
}

}  // namespace

void RememberFormLayout(HWND form) {
  RECT client{};
  GetClientRect(form, &client);
  Layout.form = {client.right, client.bottom};
  Layout.list = ChildRect(form, ID_RESULTS);
  Layout.preview = ChildRect(form, ID_PREVIEW);
  Layout.remembered = true;
}

void LayOutForm(HWND form, int width, int height) {
  if (!Layout.remembered)
    return;
  // Never smaller than the template: the controls above would be covered.
  const LONG grownX = width > Layout.form.cx ? width - Layout.form.cx : 0;
  // With a template height of 300, a height of 420 gives 120: the list grows by 120 and the
  // preview moves down by 120.
  const LONG grownY = height > Layout.form.cy ? height - Layout.form.cy : 0;
  const RECT& list = Layout.list;
  const RECT& preview = Layout.preview;
  MoveChild(form, ID_RESULTS, list.left, list.top, list.right - list.left + grownX,
            list.bottom - list.top + grownY);
  MoveChild(form, ID_PREVIEW, preview.left, preview.top + grownY,
            preview.right - preview.left + grownX, preview.bottom - preview.top);
}
