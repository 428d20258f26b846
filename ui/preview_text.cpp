/*
 * Builds the preview by sending the reader to the hit's preview offset, then converting each line
 * to Shift-JIS and shaping it with ShowLine before joining it to the text. Only the hit's line is
 * searched for matches; the lines around it get an empty finder.
 */
#include "preview_text.h"

#include "hit_line_text.h"

namespace {

constexpr int kPreviewLines = 5;

// What is read of a line around the hit's: enough for its shown text in
// any encoding (UTF-16 takes two bytes for a one-byte character).
constexpr size_t kNearLineReadSize = 2 * kPreviewLineSize + 4;

}  // namespace

bool BuildPreview(HitLineReader& reader, const StoredHit& hit, const MatchFinder& finder,
                  size_t visible, PreviewText* preview) {
  *preview = PreviewText{};
  if (!reader.GoToPreview(hit))
    return false;
  const int hitIndex = HitLineIndex(hit.lineNumber);
  const bool throughUnicode = MeetsStringsThroughUnicode(hit.encoding);
  const LineShape shape = {visible, kPreviewLineSize, (finder.options() & MODE_BINARY) != 0, false};
  const MatchFinder none;
  std::string raw;
  for (int k = 0; k < kPreviewLines; ++k) {
    bool complete = false;
    const bool isHit = k == hitIndex;
    if (!reader.NextLine(isHit ? HitLineReader::kLineLimit : kNearLineReadSize, &raw, &complete))
      break;
    const std::string line = LineAsShiftJis(hit.encoding, raw, complete);
    const ShownLine shown =
        ShowLine(line.data(), line.size(), complete, isHit ? finder : none, throughUnicode, shape);
    if (isHit) {
      // ShowLine gives marks relative to its own line, so the bytes already in text are added:
      // with 100 bytes before it, a mark from 5 to 9 becomes 105 to 109.
      preview->hitLineStart = preview->text.size();
      for (const TextSpan& mark : shown.marks)
        preview->marks.push_back(
            {mark.start + preview->hitLineStart, mark.end + preview->hitLineStart});
    }
    preview->text += shown.text;
    // Leaving before the CR LF is added keeps a fifth line from ending with one.
    if (shown.endsAtNul || !reader.EndedWithLineFeed() || k == kPreviewLines - 1)
      break;
    preview->text += "\r\n";
  }
  return true;
}
