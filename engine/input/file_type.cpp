#include "input/file_type.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "text/shift_jis.h"

namespace {

// Framing bytes: they bind the first segment of a pattern to the start of the
// name and the last one to its end.
constexpr char kFrameStart = '\x1E';
constexpr char kFrameEnd = '\x1F';

// A text between the framing bytes, with its KindMap. The framing bytes are
// single-byte characters even after a text that ends in a lone lead byte.
struct FramedText {
  std::string bytes;
  std::string kinds;
};

FramedText Frame(const char* text) {
  const size_t length = std::strlen(text);
  FramedText framed;
  framed.bytes.reserve(length + 2);
  framed.bytes += kFrameStart;
  framed.bytes.append(text, length);
  framed.bytes += kFrameEnd;
  framed.kinds.assign(length + 3, '\0');
  framed.kinds[0] = KIND_SINGLE;
  BuildKindMap(text, &framed.kinds[1]);
  framed.kinds[length + 1] = KIND_SINGLE;
  framed.kinds.resize(length + 2);
  return framed;
}

bool IsSingle(const FramedText& text, size_t i, char byte) {
  return text.bytes[i] == byte && text.kinds[i] == KIND_SINGLE;
}

bool IsWildcard(const FramedText& text, size_t i) {
  return IsSingle(text, i, '*') || IsSingle(text, i, '?');
}

// Puts every "?" of a run of wildcards before the "*" of that run, as if
// each "*?" were turned into "?*" until none is left: no segment then
// begins with "?", and the order of wildcards in a run does not matter.
void MoveQuestionMarksFirst(FramedText* pattern) {
  const size_t length = pattern->bytes.size();
  size_t run = 0;
  while (run < length) {
    size_t end = run;
    size_t marks = 0;
    for (; end < length && IsWildcard(*pattern, end); ++end)
      if (pattern->bytes[end] == '?')
        ++marks;
    for (size_t j = run; j < end; ++j)
      pattern->bytes[j] = j - run < marks ? '?' : '*';
    run = end > run ? end : run + 1;
  }
}

// A piece of the framed pattern between two single-byte "*".
struct Segment {
  size_t start;
  size_t length;
};

std::vector<Segment> CutSegments(const FramedText& pattern) {
  std::vector<Segment> segments;
  size_t start = 0;
  for (size_t i = 0; i < pattern.bytes.size(); ++i) {
    if (!IsSingle(pattern, i, '*'))
      continue;
    segments.push_back({start, i - start});
    start = i + 1;
  }
  segments.push_back({start, pattern.bytes.size() - start});
  return segments;
}

char AsciiUpper(char byte) { return byte >= 'a' && byte <= 'z' ? byte - ('a' - 'A') : byte; }

// Byte i of the name against byte j of the pattern: the same byte of the
// same class, or the same single-byte letter in either case.
bool SameByte(const FramedText& name, size_t i, const FramedText& pattern, size_t j) {
  if (name.kinds[i] != pattern.kinds[j])
    return false;
  if (name.bytes[i] == pattern.bytes[j])
    return true;
  return name.kinds[i] == KIND_SINGLE && AsciiUpper(name.bytes[i]) == AsciiUpper(pattern.bytes[j]);
}

}  // namespace

int MatchFileType(const char* name, const char* pattern) {
  if (std::strcmp(pattern, "*") == 0)
    return 1;
  if (pattern[0] == '\0')
    return 0;

  FramedText framedPattern = Frame(pattern);
  MoveQuestionMarksFirst(&framedPattern);
  const FramedText framedName = Frame(name);
  const std::vector<Segment> segments = CutSegments(framedPattern);

  // Each byte of the name advances the current segment or restarts it at
  // that byte; a restart remembers no partial match begun earlier.
  size_t current = 0;
  size_t matched = 0;
  for (size_t i = 0; i < framedName.bytes.size(); ++i) {
    // A name or pattern holding a framing byte can complete every segment
    // before the name's end; the rest of the name then matches nothing.
    if (current == segments.size())
      return 0;
    const Segment& segment = segments[current];
    if (segment.length > 0) {
      const size_t p = segment.start + matched;
      if (SameByte(framedName, i, framedPattern, p) || IsSingle(framedPattern, p, '?'))
        ++matched;
      else
        matched = SameByte(framedName, i, framedPattern, segment.start) ? 1 : 0;
    }
    // An empty segment takes exactly one byte without comparing it.
    if (matched == segment.length) {
      ++current;
      matched = 0;
    }
  }
  return current == segments.size() ? 1 : 0;
}

namespace {

// Whether the pattern ends with a separator: it names folders. A trail
// byte 0x5C is no separator; «/» is one everywhere.
bool NamesFolders(const std::string& pattern) {
  return !pattern.empty() && (pattern.back() == '/' || EndsWithSeparator(pattern.c_str()));
}

bool MatchesAny(const char* name, const std::vector<std::string>& patterns) {
  for (const std::string& pattern : patterns)
    if (MatchFileType(name, pattern.c_str()) == 1)
      return true;
  return false;
}

}  // namespace

FileTypeRules::FileTypeRules(int count, const char* const* patterns) {
  for (int i = 0; i < count; ++i) {
    const std::string pattern = patterns[i];
    if (pattern.empty() || pattern[0] != '!') {
      taken_.push_back(pattern);
      continue;
    }
    const std::string left = pattern.substr(1);
    if (NamesFolders(left))
      leftFolders_.push_back(left.substr(0, left.size() - 1));
    else
      leftFiles_.push_back(left);
  }
}

bool FileTypeRules::TakesFile(const char* name) const {
  return (taken_.empty() || MatchesAny(name, taken_)) && !MatchesAny(name, leftFiles_);
}

bool FileTypeRules::EntersFolder(const char* name) const { return !MatchesAny(name, leftFolders_); }
