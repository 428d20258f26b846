#include "preview_pane.h"

#include "hit_line_text.h"
#include "platform/files.h"
#include "resource.h"
#include "scan/preview_bytes.h"

namespace {

// Selects the hit's line in the pane, which shows its selection without
// the focus too; no line is selected when the text ends before it.
void MarkHitLine(HWND form, int64_t lineNumber) {
  HWND pane = GetDlgItem(form, ID_PREVIEW);
  const LRESULT start = SendMessageA(pane, EM_LINEINDEX, HitLineIndex(lineNumber), 0);
  if (start < 0) {
    SendMessageA(pane, EM_SETSEL, 0, 0);
    return;
  }
  const LRESULT length = SendMessageA(pane, EM_LINELENGTH, start, 0);
  SendMessageA(pane, EM_SETSEL, start, start + length);
}

}  // namespace

void SetUpPreviewPane(HWND form) {
  SendDlgItemMessageA(form, ID_PREVIEW, EM_LIMITTEXT, kPreviewReadSize, 0);
  // One stop of 16 dialog units: a tab every four average characters.
  int tabStop = 16;
  SendDlgItemMessageA(form, ID_PREVIEW, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabStop));
}

bool ReadHitPreview(const StoredHit& hit, char (&bytes)[kPreviewReadSize], uint32_t* count) {
  const FileHandle file = OpenFileForReading(hit.fullPath);
  if (file == kNoFile)
    return false;
  const bool read = ReadPreviewBytes(file, hit.previewOffset, HitStore::Encoding(hit), bytes,
                                     sizeof bytes, count) == 0;
  CloseFile(file);
  return read;
}

void ShowPreview(HWND form, const StoredHit& hit) {
  char bytes[kPreviewReadSize];
  uint32_t count = 0;
  if (!ReadHitPreview(hit, bytes, &count))
    return;
  char text[kPreviewTextSize];
  BuildPreviewText(bytes, count, text);
  SetDlgItemTextA(form, ID_PREVIEW, text);
  MarkHitLine(form, hit.lineNumber);
}

void BuildPreviewText(const char* bytes, uint32_t count, char (&text)[kPreviewTextSize]) {
  uint32_t length = 0;
  int lineFeeds = 0;
  for (uint32_t i = 0; i < count && i < kPreviewReadSize; ++i) {
    if (bytes[i] == '\r')
      continue;
    if (bytes[i] == '\n') {
      if (++lineFeeds == 5)
        break;
      text[length++] = '\r';
    }
    text[length++] = bytes[i];
  }
  text[length] = '\0';
}
