#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/file_encoding.h"

// Where a search's strings stand in the text of a line, for kestrine-grep's
// marks and its -o: found as the scanners find them (the same characters,
// folding, restart rule and whole words), one line at a time from its first
// character, leftmost first, the longest of those that begin together, and
// none that overlaps one before it.

// Bytes [start, end) of the file.
struct MatchSpan {
  int64_t start;
  int64_t end;
};

class LineMatcher {
 public:
  virtual ~LineMatcher() = default;
  // A line of a file read in encoding (ignored by the binary search), its
  // text beginning at file offset start.
  virtual void Begin(FileEncoding encoding, int64_t start) = 0;
  // The next bytes of the line's text; the matches now certain are
  // appended to *found.
  virtual void Feed(const unsigned char* bytes, size_t size, std::vector<MatchSpan>* found) = 0;
  // The end of the line's text, without its line end: the matches left.
  virtual void End(std::vector<MatchSpan>* found) = 0;
  // The offset up to which the bytes fed are decided: none before it will
  // be part of a match still to be found.
  virtual int64_t Decided() const = 0;
};

// Orders the matches that the strings give one by one, holding each until
// no match that would come before it can still be found.
class MatchOrder {
 public:
  void Reset(int64_t start);
  // A string's match; one overlapping a match given out already is dropped.
  void Add(const MatchSpan& span);
  // Gives out, in order, the matches that begin before undecided, the
  // earliest offset at which a match still to come may begin.
  void Settle(int64_t undecided, std::vector<MatchSpan>* found);
  // The offset before which nothing is held or undecided.
  int64_t Decided(int64_t undecided) const;

 private:
  std::vector<MatchSpan> held_;  // by start, the longer first
  int64_t givenEnd_ = 0;         // the end of the last match given out
};

constexpr int64_t kNothingUndecided = INT64_MAX;
