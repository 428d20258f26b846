#include "regex/regex_classes.h"

#include <algorithm>
#include <climits>
#include <string>
#include <unordered_map>

#include "text/shift_jis.h"
#include "text/shift_jis_unicode.h"

namespace {

// The codes that folding may change, and nothing outside them: the single
// bytes and the full-width range 0x8140-0x8396.
constexpr CodeRange kFoldingRanges[] = {{0x00, 0xFF}, {0x8140, 0x8396}};

// Calls take(code) for each code of set in a folding range and
// keep(first, last) for each run outside them.
template <typename Take, typename Keep>
void SplitByFolding(const CodeSet& set, Take take, Keep keep) {
  for (const CodeRange& range : set.ranges) {
    int64_t from = range.first;
    for (const CodeRange& folding : kFoldingRanges) {
      if (folding.last < from || folding.first > range.last)
        continue;
      if (folding.first > from)
        keep(static_cast<int32_t>(from), folding.first - 1);
      const int32_t last = std::min(folding.last, range.last);
      for (int32_t code = std::max<int32_t>(folding.first, static_cast<int32_t>(from));
           code <= last; ++code)
        take(code);
      from = int64_t{last} + 1;
    }
    if (from <= range.last)
      keep(static_cast<int32_t>(from), range.last);
  }
}

// The typed codes as a Unicode file's characters meet them: each by the
// code of its Unicode form, none for a code without one.
CodeSet ThroughUnicode(const CodeSet& typed) {
  CodeSet codes;
  for (const CodeRange& range : typed.ranges)
    for (int64_t code = range.first; code <= range.last; ++code) {
      if (code < 0) {
        AddCode(&codes, static_cast<int32_t>(code));
        continue;
      }
      const int32_t form = ShiftJisThroughUnicode(static_cast<int32_t>(code));
      if (form != kNoFileForm)
        AddCode(&codes, form);
    }
  NormalizeCodeSet(&codes);
  return codes;
}

// What the typed codes fold to.
CodeSet FoldImage(const CodeSet& typed, SearchOptions options) {
  CodeSet folded;
  SplitByFolding(
      typed, [&](int32_t code) { AddCode(&folded, FoldChar(code, options)); },
      [&](int32_t first, int32_t last) { AddCodes(&folded, first, last); });
  NormalizeCodeSet(&folded);
  return folded;
}

// The codes that fold to a code of folded. A code outside the folding
// ranges folds to itself.
CodeSet FoldPreimage(const CodeSet& folded, SearchOptions options) {
  CodeSet codes;
  SplitByFolding(
      folded, [](int32_t) {}, [&](int32_t first, int32_t last) { AddCodes(&codes, first, last); });
  for (const CodeRange& range : kFoldingRanges)
    for (int32_t code = range.first; code <= range.last; ++code)
      if (ContainsCode(folded, FoldChar(code, options)))
        AddCode(&codes, code);
  NormalizeCodeSet(&codes);
  return codes;
}

int32_t LastCode(CodeFamily family) { return family == CodeFamily::Bytes ? 0xFF : INT32_MAX; }

// The codes of set but code.
CodeSet WithoutCode(const CodeSet& set, int32_t code) {
  CodeSet rest;
  for (const CodeRange& range : set.ranges) {
    if (code < range.first || code > range.last) {
      rest.ranges.push_back(range);
      continue;
    }
    if (range.first < code)
      AddCodes(&rest, range.first, code - 1);
    if (code < range.last)
      AddCodes(&rest, code + 1, range.last);
  }
  return rest;
}

// Every code but those of set and the line feed (and never the end of a
// line, which lies below 0).
CodeSet OtherCodes(const CodeSet& set, CodeFamily family) {
  return WithoutCode(ComplementCodeSet(set, 0, LastCode(family)), '\n');
}

// The folded codes of one item's typed codes.
CodeSet FoldItem(const CodeSet& typed, CodeFamily family, SearchOptions options) {
  if (family == CodeFamily::Bytes)
    return typed;
  return FoldImage(family == CodeFamily::Unicode ? ThroughUnicode(typed) : typed, options);
}

CodeSet MatchedItem(const SetItem& item, CodeFamily family, SearchOptions options) {
  const CodeSet folded = FoldItem(item.codes, family, options);
  const CodeSet matched = family == CodeFamily::Bytes ? folded : FoldPreimage(folded, options);
  return item.complemented ? OtherCodes(matched, family) : matched;
}

}  // namespace

CodeSet MatchedCodes(const TypedSet& set, CodeFamily family, SearchOptions options) {
  CodeSet matched;
  for (const SetItem& item : set.items)
    matched = UniteCodeSets(matched, MatchedItem(item, family, options));
  return set.negated ? OtherCodes(matched, family) : matched;
}

CodeSet FoldedCodes(const TypedSet& set, CodeFamily family, SearchOptions options) {
  CodeSet folded;
  if (set.negated)
    return folded;
  for (const SetItem& item : set.items) {
    if (item.complemented)
      return CodeSet{};
    folded = UniteCodeSets(folded, FoldItem(item.codes, family, options));
  }
  return folded;
}

namespace {

// The first code of each run of codes that every set holds or lacks alike.
std::vector<int32_t> RunStarts(const std::vector<CodeSet>& sets, const CodeSet* word) {
  std::vector<int32_t> starts{kLineEndReturn, kLineEndReturn + 1, 0, '\n', '\n' + 1, 0x10000};
  auto addSet = [&starts](const CodeSet& set) {
    for (const CodeRange& range : set.ranges) {
      starts.push_back(range.first);
      if (range.last != INT32_MAX)
        starts.push_back(range.last + 1);
    }
  };
  for (const CodeSet& set : sets)
    addSet(set);
  if (word != nullptr)
    addSet(*word);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  return starts;
}

// Which sets hold code, and whether it is a word character, a line feed or
// the end of a line: the class's identity.
std::string Signature(const std::vector<CodeSet>& sets, const CodeSet* word, int32_t code) {
  std::string signature;
  for (const CodeSet& set : sets)
    signature.push_back(ContainsCode(set, code) ? '1' : '0');
  signature.push_back(word != nullptr && ContainsCode(*word, code) ? 'w' : '-');
  signature.push_back(code == '\n' ? 'n' : code == kLineEndReturn ? 'r' : '-');
  return signature;
}

// Fills the page table of the codes below 0x10000 from the runs' classes,
// one page for all pages alike.
void FillPages(const std::vector<int32_t>& starts, const std::vector<uint16_t>& runClass,
               CodeClasses* classes) {
  std::unordered_map<std::string, uint16_t> seen;
  size_t run = 0;
  for (int page = 0; page < 256; ++page) {
    std::string entries(256 * sizeof(uint16_t), '\0');
    auto* values = reinterpret_cast<uint16_t*>(&entries[0]);
    for (int low = 0; low < 256; ++low) {
      const int32_t code = page * 256 + low;
      while (run + 1 < starts.size() && starts[run + 1] <= code)
        ++run;
      values[low] = runClass[run];
    }
    const auto found = seen.find(entries);
    if (found != seen.end()) {
      classes->pageOf[page] = found->second;
      continue;
    }
    const auto index = static_cast<uint16_t>(classes->pages.size() / 256);
    classes->pages.insert(classes->pages.end(), values, values + 256);
    seen.emplace(std::move(entries), index);
    classes->pageOf[page] = index;
  }
}

}  // namespace

void BuildCodeClasses(const std::vector<CodeSet>& sets, const CodeSet* word, CodeClasses* classes) {
  const std::vector<int32_t> starts = RunStarts(sets, word);
  std::unordered_map<std::string, uint16_t> ids;
  std::vector<std::string> signatures;
  std::vector<uint16_t> runClass;
  for (const int32_t start : starts) {
    std::string signature = Signature(sets, word, start);
    const auto found = ids.find(signature);
    if (found != ids.end()) {
      runClass.push_back(found->second);
      continue;
    }
    const auto id = static_cast<uint16_t>(signatures.size());
    ids.emplace(signature, id);
    signatures.push_back(std::move(signature));
    runClass.push_back(id);
  }
  classes->count = static_cast<int>(signatures.size());
  FillPages(starts, runClass, classes);
  for (size_t run = 0; run < starts.size(); ++run) {
    if (starts[run] == '\n')
      classes->lineFeed = runClass[run];
    if (starts[run] == kLineEndReturn)
      classes->lineEnd = runClass[run];
    if (starts[run] >= 0x10000) {
      classes->highFirst.push_back(starts[run]);
      classes->highClass.push_back(runClass[run]);
    }
  }
  classes->isWord.assign(classes->count, 0);
  classes->holds.assign(sets.size() * classes->count, 0);
  for (int c = 0; c < classes->count; ++c) {
    const std::string& signature = signatures[c];
    classes->isWord[c] = signature[sets.size()] == 'w';
    for (size_t s = 0; s < sets.size(); ++s)
      classes->holds[s * classes->count + c] = signature[s] == '1';
  }
}
