#include "shown_line.h"

#include <algorithm>

#include "text/shift_jis.h"

namespace {

constexpr char kLoneLeadByte[] = "・";

bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

bool IsTrailByte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }

// The start of the character that holds byte target, or target itself.
size_t CharStartAtOrBefore(const char* bytes, size_t size, size_t target) {
  size_t start = 0;
  for (size_t i = 0; i < size && i <= target;) {
    start = i;
    size_t width = 1;
    ShiftJisCharAt(bytes, size, i, &width);
    i += width;
  }
  return start;
}

// Where the shown text starts: at the line's start, or a quarter of what
// the place shows before a first match that would end past it.
size_t WindowStart(const char* bytes, size_t size, const TextSpan& first, const LineShape& shape) {
  if (first.end <= shape.visible)
    return 0;
  const size_t context = shape.visible / 4;
  const size_t target = first.start > context ? first.start - context : 0;
  return CharStartAtOrBefore(bytes, size, target);
}

// One character of the line as it is shown; *taken the bytes it reads.
// Empty for a CR of a text line; stop set at a NUL that ends a text line.
struct Piece {
  char bytes[3];
  size_t size;
  size_t taken;
  bool stop;
};

Piece TextPiece(const char* bytes, size_t size, size_t i, const LineShape& shape) {
  const auto byte = static_cast<unsigned char>(bytes[i]);
  if (byte == '\0')
    return {{}, 0, 1, true};
  if (byte == '\r')
    return {{}, 0, 1, false};
  if (byte == '\t' && shape.tabsAsBlanks)
    return {{' '}, 1, 1, false};
  // A lead byte before a byte that cannot trail (a control byte, say)
  // stands alone.
  if (IsLeadByte(byte) && i + 1 < size && static_cast<unsigned char>(bytes[i + 1]) >= 0x40)
    return {{bytes[i], bytes[i + 1]}, 2, 2, false};
  return {{bytes[i]}, 1, 1, false};
}

Piece BinaryPiece(const char* bytes, size_t size, size_t i) {
  const auto byte = static_cast<unsigned char>(bytes[i]);
  if (IsControlByte(byte))
    return {{'^', static_cast<char>(byte ^ 0x40)}, 2, 1, false};
  if (!IsLeadByte(byte))
    return {{bytes[i]}, 1, 1, false};
  if (i + 1 < size && IsTrailByte(static_cast<unsigned char>(bytes[i + 1])))
    return {{bytes[i], bytes[i + 1]}, 2, 2, false};
  return {{kLoneLeadByte[0], kLoneLeadByte[1]}, 2, 1, false};
}

// The matches that fall into the shown bytes [from, to), placed in the
// text by outAt (the text's length as byte from + k began) and joined
// where they touch.
std::vector<TextSpan> PlaceMarks(const std::vector<TextSpan>& matches, size_t from, size_t to,
                                 const std::vector<size_t>& outAt, size_t textEnd) {
  std::vector<TextSpan> marks;
  for (const TextSpan& match : matches) {
    const size_t start = std::max(match.start, from);
    const size_t end = std::min(match.end, to);
    if (start >= end)
      continue;
    const TextSpan mark{std::min(outAt[start - from], textEnd),
                        std::min(outAt[end - from], textEnd)};
    if (mark.start >= mark.end)
      continue;
    if (!marks.empty() && mark.start <= marks.back().end)
      marks.back().end = std::max(marks.back().end, mark.end);
    else
      marks.push_back(mark);
  }
  return marks;
}

}  // namespace

ShownLine ShowLine(const char* bytes, size_t size, bool complete, const MatchFinder& finder,
                   bool throughUnicode, const LineShape& shape) {
  const TextSpan first = finder.FirstMatch(bytes, size, throughUnicode);
  const size_t from = WindowStart(bytes, size, first, shape);
  ShownLine shown;
  if (from > 0)
    shown.text = kEllipsis;
  // The text as long as it may be, and where it last had room for the
  // ellipsis after it.
  const size_t roomy = shape.capacity - kEllipsisSize;
  size_t fitting = shown.text.size();
  size_t fittingEnd = from;
  std::vector<size_t> outAt;
  size_t i = from;
  bool ended = false;  // at a NUL of a text line: nothing is left out
  bool cut = false;
  while (i < size) {
    const Piece piece =
        shape.binary ? BinaryPiece(bytes, size, i) : TextPiece(bytes, size, i, shape);
    if (piece.stop) {
      ended = true;
      break;
    }
    if (shown.text.size() + piece.size > shape.capacity) {
      cut = true;
      break;
    }
    for (size_t k = 0; k < piece.taken; ++k)
      outAt.push_back(shown.text.size());
    shown.text.append(piece.bytes, piece.size);
    i += piece.taken;
    if (shown.text.size() <= roomy) {
      fitting = shown.text.size();
      fittingEnd = i;
    }
  }
  const size_t to = i;
  outAt.push_back(shown.text.size());
  // Where the text stops before the line's end, the ellipsis says so.
  const bool leftOut = !ended && (cut || !complete);
  size_t shownTo = to;
  if (leftOut) {
    shown.text.resize(fitting);
    shownTo = fittingEnd;
  }
  std::vector<TextSpan> matches;
  finder.ForEachMatch(bytes, size, throughUnicode, [&matches, shownTo](const TextSpan& match) {
    if (match.start >= shownTo)
      return false;
    matches.push_back(match);
    return true;
  });
  shown.marks = PlaceMarks(matches, from, shownTo, outAt, shown.text.size());
  if (leftOut)
    shown.text += kEllipsis;
  shown.endsAtNul = ended;
  return shown;
}
