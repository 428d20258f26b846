#include <algorithm>
#include <cstring>
#include <new>

#include "scan/line_matcher.h"
#include "scan/line_scan.h"
#include "filter/pair_frequency.h"
#include "scan/scanner.h"
#include "text/word_chars.h"

// The hits are those of the plain byte loop, with the text scanner's restart
// rule and every byte a character of its own. As there, while every
// string's progress is 0 only a string's first byte followed by its second
// byte can leave a lasting progress, so the scan skips to such pairs and to
// line feeds and runs the exact byte loop from there until every progress
// is 0 again.

struct PreparedBinary {
  SearchOptions options;
  LineSelection selection;
  int stringCount;
  const unsigned char* strings[kMaxSearchStrings];
  int32_t lengths[kMaxSearchStrings];
  uint32_t startBits[256];  // the strings that begin with each byte
  PreparedLines lines;      // empty strings are found on every line that holds a byte
};

namespace {

// The offset of the pair that the keys take for a string of length bytes
// (2 or more): the rarest by the table of pair frequencies, the first of
// equals.
int32_t RarestPairOffset(const unsigned char* text, int32_t length) {
  int32_t best = 0;
  for (int32_t k = 1; k + 1 < length; ++k)
    if (PairCost(text[k], text[k + 1]) < PairCost(text[best], text[best + 1]))
      best = k;
  return best;
}

// Keys each string of two bytes or more on its rarest pair when that is
// not its first pair for some string; the reset bytes are those in no
// string.
void PrepareKeys(PreparedBinary* prepared) {
  PreparedLines& lines = prepared->lines;
  if (lines.crossesLines || lines.everyLineBits != 0)
    return;
  int32_t keyOffsets[kMaxSearchStrings] = {};
  for (int i = 0; i < prepared->stringCount; ++i)
    if (prepared->lengths[i] >= 2) {
      keyOffsets[i] = RarestPairOffset(prepared->strings[i], prepared->lengths[i]);
      lines.keyed = lines.keyed || keyOffsets[i] != 0;
    }
  if (!lines.keyed)
    return;
  for (bool& reset : lines.resetBytes)
    reset = true;
  for (int i = 0; i < prepared->stringCount; ++i) {
    const unsigned char* text = prepared->strings[i];
    const int32_t length = prepared->lengths[i];
    for (int32_t k = 0; k < length; ++k)
      lines.resetBytes[text[k]] = false;
    if (length == 1)
      AddAnyPair(&lines.keys, text[0]);
    else
      AddPair(&lines.keys, text[keyOffsets[i]], text[keyOffsets[i] + 1]);
  }
  FinishPairFilter(&lines.keys);
}

void PrepareBinary(PreparedBinary* prepared, SearchOptions options, int stringCount,
                   const char* const* strings) {
  prepared->options = options;
  prepared->stringCount = stringCount;
  std::memset(prepared->startBits, 0, sizeof prepared->startBits);
  PreparedLines& lines = prepared->lines;
  ClearPreparedLines(&lines);
  for (int i = 0; i < stringCount; ++i) {
    const auto* text = reinterpret_cast<const unsigned char*>(strings[i]);
    const auto length = static_cast<int32_t>(std::strlen(strings[i]));
    prepared->strings[i] = text;
    prepared->lengths[i] = length;
    lines.crossesLines = lines.crossesLines || std::memchr(text, '\n', length) != nullptr;
    if (length == 0) {
      lines.everyLineBits |= 1u << i;
      continue;
    }
    prepared->startBits[text[0]] |= 1u << i;
    if (length == 1)
      AddAnyPair(&lines.filter, text[0]);
    else
      AddPair(&lines.filter, text[0], text[1]);
  }
  FinishPairFilter(&lines.filter);
  PrepareKeys(prepared);
}

// Every byte is a character, and a line feed is never a trail byte.
struct RawBytes : LineFeedBytes<RawBytes> {
  static constexpr bool kTrailLineFeeds = false;
  static bool StartsCharacter(const unsigned char*, size_t, size_t) { return true; }
  static bool LeadBefore(const unsigned char*, size_t, size_t) { return false; }
};

// The progress of string i of prepared after byte, from progress p: as the
// text scanner's, a byte that breaks the match may begin it anew (with
// whole words, only when mayStart: after no word byte).
inline int32_t StepBinaryProgress(const PreparedBinary& prepared, int i, int32_t p,
                                  unsigned char byte, bool mayStart) {
  const unsigned char* text = prepared.strings[i];
  if (p != 0 && byte == text[p])
    return p + 1;
  return mayStart && byte == text[0] ? 1 : 0;
}

// One file being scanned; with kWholeWords, every byte taken by the exact
// loop.
template <bool kWholeWords>
struct BinaryScan {
  using Chars = RawBytes;
  static constexpr bool kTakesEveryCharacter = kWholeWords;

  BlockScan block;
  const PreparedBinary* prepared;
  int32_t progress[kMaxSearchStrings];
  // With whole words: whether the last byte taken is a word byte, and the
  // strings that completed at it, which count when the next byte is none.
  bool afterWordByte;
  uint32_t endingBits;

  static RawBytes Bounds() { return {}; }
  const PreparedLines& Lines() const { return prepared->lines; }
  bool IsInMatch() const { return block.activeBits != 0; }
  void FinishFile() {
    block.lines.foundBits |= endingBits;  // the file's end is no word byte
    endingBits = 0;
  }

  // The progress of string i after byte, from progress p.
  int32_t NextProgress(int i, int32_t p, unsigned char byte) const {
    const unsigned char* text = prepared->strings[i];
    if (byte == text[p])
      return p + 1;
    return byte == text[0] ? 1 : 0;
  }

  // With whole words: string i at byte, which may begin it when mayStart.
  void StepWordString(int i, unsigned char byte, bool mayStart) {
    int32_t p = StepBinaryProgress(*prepared, i, progress[i], byte, mayStart);
    if (p == prepared->lengths[i]) {
      endingBits |= 1u << i;
      p = 0;
    }
    progress[i] = p;
    if (p != 0)
      block.activeBits |= 1u << i;
    else
      block.activeBits &= ~(1u << i);
  }

  // As CompareByte, for whole words.
  void CompareWordByte(unsigned char byte) {
    const bool word = IsWordByte(byte);
    if (!word)
      block.lines.foundBits |= endingBits;
    endingBits = 0;
    const bool mayStart = !afterWordByte;
    afterWordByte = word;
    const uint32_t starting = mayStart ? prepared->startBits[byte] & ~block.activeBits : 0;
    for (uint32_t active = block.activeBits; active != 0; active &= active - 1)
      StepWordString(__builtin_ctz(active), byte, mayStart);
    for (uint32_t start = starting; start != 0; start &= start - 1)
      StepWordString(__builtin_ctz(start), byte, true);
  }

  void StepString(int i, unsigned char byte) {
    progress[i] = NextProgress(i, progress[i], byte);
    SettleProgress(&block.lines, &block.activeBits, i, &progress[i], prepared->lengths[i]);
  }

  // times repeats of byte, which is no line feed: every string that they
  // can move, each at once.
  void TakeRun(unsigned char byte, uint64_t times) {
    for (uint32_t moved = block.activeBits | prepared->startBits[byte]; moved != 0;
         moved &= moved - 1) {
      const int i = __builtin_ctz(moved);
      const RunOutcome run =
          TakeRepeatedCharacter(progress[i], prepared->lengths[i], times,
                                [this, i, byte](int32_t p) { return NextProgress(i, p, byte); });
      SettleRun(&block.lines, &block.activeBits, i, &progress[i], run);
    }
  }

  // A string at progress 0 stays there unless the byte is its first one, so
  // only the strings that begin with the byte are tried besides the active.
  void CompareByte(unsigned char byte) {
    const uint32_t starting = prepared->startBits[byte] & ~block.activeBits;
    for (uint32_t active = block.activeBits; active != 0; active &= active - 1)
      StepString(__builtin_ctz(active), byte);
    for (uint32_t start = starting; start != 0; start &= start - 1)
      StepString(__builtin_ctz(start), byte);
  }

  // From every progress 0, the one string where it lies whole before size,
  // which the byte loop takes byte by byte to its end whatever the restart
  // rule: the index after it, or i. No line ends inside it.
  size_t TakeWholeString(const unsigned char* data, size_t i, size_t size) {
    const int32_t length = prepared->lengths[0];
    if (prepared->stringCount != 1 || prepared->lines.crossesLines || block.activeBits != 0 ||
        length == 0 || size - i < static_cast<size_t>(length) ||
        std::memcmp(data + i, prepared->strings[0], static_cast<size_t>(length)) != 0)
      return i;
    block.lines.foundBits |= 1;
    return i + static_cast<size_t>(length);
  }

  size_t ScanExactly(const unsigned char* data, size_t i, size_t size) {
    if constexpr (kWholeWords)
      return ScanWordsExactly(data, i, size);
    const size_t after = TakeWholeString(data, i, size);
    if (after != i)
      return after;
    while (i < size) {
      const unsigned char byte = data[i];
      // A run of one byte other than the line feed, such as a ruler of = or
      // padding, is taken at once.
      if (byte != '\n' && i + kShortestRun <= size && data[i + 1] == byte) {
        const size_t run = RunLength(data, i, size, byte);
        if (run >= kShortestRun) {
          TakeRun(byte, run);
          i += run;
          if (block.activeBits == 0)
            return i;
          continue;
        }
      }
      CompareByte(byte);
      ++i;
      if (byte == '\n') {
        EndLineBefore(&block, prepared->lines, i);
        if (block.stopped)
          return i;
      }
      if (block.activeBits == 0)
        return i;
    }
    return size;
  }

  // The exact loop of whole words: every byte from i, to the block's end or
  // a stop.
  size_t ScanWordsExactly(const unsigned char* data, size_t i, size_t size) {
    for (; i < size; ++i) {
      CompareWordByte(data[i]);
      if (data[i] == '\n') {
        EndLineBefore(&block, prepared->lines, i + 1);
        if (block.stopped)
          return i + 1;
      }
    }
    return size;
  }
};

// The matches of the strings in the text of one line, byte by byte as
// BinaryScan compares them.
class BinaryLineMatcher : public LineMatcher {
 public:
  explicit BinaryLineMatcher(const PreparedBinary& prepared) : prepared_(prepared) {}

  void Begin(FileEncoding /*encoding*/, int64_t start) override {
    at_ = start;
    activeBits_ = 0;
    std::fill(std::begin(progress_), std::end(progress_), 0);
    endingBits_ = 0;
    afterWordByte_ = false;
    order_.Reset(start);
  }

  void Feed(const unsigned char* bytes, size_t size, std::vector<MatchSpan>* found) override {
    for (size_t i = 0; i < size; ++i)
      Take(bytes[i], found);
    order_.Settle(Undecided(), found);
  }

  void End(std::vector<MatchSpan>* found) override {
    ConfirmEndings();  // the line's end is no word byte
    order_.Settle(kNothingUndecided, found);
  }

  // Nothing after the bytes fed is decided.
  int64_t Decided() const override { return std::min(order_.Decided(Undecided()), at_); }

 private:
  void Take(unsigned char byte, std::vector<MatchSpan>* found) {
    const bool wholeWords = prepared_.selection.wholeWords;
    bool mayStart = true;
    if (wholeWords) {
      const bool word = IsWordByte(byte);
      if (!word)
        ConfirmEndings();
      endingBits_ = 0;
      mayStart = !afterWordByte_;
      afterWordByte_ = word;
    }
    bool completed = false;
    for (uint32_t moving = activeBits_ | prepared_.startBits[byte]; moving != 0;
         moving &= moving - 1) {
      const int i = __builtin_ctz(moving);
      int32_t next = StepBinaryProgress(prepared_, i, progress_[i], byte, mayStart);
      if (next == 1)
        begins_[i] = at_;
      if (next == prepared_.lengths[i]) {
        const MatchSpan span{begins_[i], at_ + 1};
        if (wholeWords) {
          endings_[i] = span;
          endingBits_ |= 1u << i;
        } else {
          order_.Add(span);
        }
        completed = true;
        next = 0;
      }
      progress_[i] = next;
      if (next != 0)
        activeBits_ |= 1u << i;
      else
        activeBits_ &= ~(1u << i);
    }
    ++at_;
    if (completed)
      order_.Settle(Undecided(), found);
  }

  void ConfirmEndings() {
    for (uint32_t bits = endingBits_; bits != 0; bits &= bits - 1)
      order_.Add(endings_[__builtin_ctz(bits)]);
    endingBits_ = 0;
  }

  int64_t Undecided() const {
    int64_t undecided = kNothingUndecided;
    for (uint32_t bits = activeBits_; bits != 0; bits &= bits - 1)
      undecided = std::min(undecided, begins_[__builtin_ctz(bits)]);
    for (uint32_t bits = endingBits_; bits != 0; bits &= bits - 1)
      undecided = std::min(undecided, endings_[__builtin_ctz(bits)].start);
    return undecided;
  }

  const PreparedBinary& prepared_;
  int64_t at_ = 0;  // the offset of the next byte
  uint32_t activeBits_ = 0;
  int32_t progress_[kMaxSearchStrings] = {};
  int64_t begins_[kMaxSearchStrings] = {};
  uint32_t endingBits_ = 0;
  MatchSpan endings_[kMaxSearchStrings] = {};
  bool afterWordByte_ = false;
  MatchOrder order_;
};

}  // namespace

PreparedBinary* NewPreparedBinary(SearchOptions options, int stringCount,
                                  const char* const* strings) {
  auto* prepared = new (std::nothrow) PreparedBinary;
  if (prepared != nullptr)
    PrepareBinary(prepared, options, stringCount, strings);
  return prepared;
}

void FreePreparedBinary(PreparedBinary* prepared) { delete prepared; }

void ScanPreparedBinaryFile(const PreparedBinary& prepared, const char* path,
                            const ScanReports& reports) {
  if (prepared.selection.wholeWords)
    ScanLines<BinaryScan<true>>(prepared, path, reports);
  else
    ScanLines<BinaryScan<false>>(prepared, path, reports);
}

void ScanPreparedBinaryInput(const PreparedBinary& prepared, const char* name,
                             const ScanReports& reports) {
  OpenedLines opened;
  OpenStandardInputLines(&opened, prepared.options, name, prepared.stringCount, reports, false);
  if (prepared.selection.wholeWords)
    ScanOpenedLines<BinaryScan<true>>(prepared, opened, 0);
  else
    ScanOpenedLines<BinaryScan<false>>(prepared, opened, 0);
}

void SelectBinaryLines(PreparedBinary* prepared, const LineSelection& selection) {
  prepared->selection = selection;
}

LineMatcher* NewBinaryLineMatcher(const PreparedBinary& prepared) {
  return new (std::nothrow) BinaryLineMatcher(prepared);
}

void ScanBinaryFile(SearchOptions options, const char* path, int stringCount,
                    const char* const* strings, const char* const* /*kindMaps*/,
                    const ScanReports& reports) {
  PreparedBinary prepared;
  PrepareBinary(&prepared, options, stringCount, strings);
  ScanPreparedBinaryFile(prepared, path, reports);
}
