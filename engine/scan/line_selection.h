#pragma once

#include <cstdint>

// Which lines of a file a search gives its sink, beyond the rule of its
// strings (all of them, or any, by MODE_ANY): kestrine-grep's options. The
// window takes the defaults.
struct LineSelection {
  // The lines that do not match are selected instead of those that do.
  bool invert = false;
  // A string counts only where it stands between characters that are no
  // word characters (text/word_chars.h), or at the ends of its line.
  bool wholeWords = false;
  // The lines not selected go to the sink too (HitSink::PassLine), for the
  // lines printed around the selected ones.
  bool passesOthers = false;
  // After this many selected lines the scan of a file ends, once
  // linesAfterLast more lines have been passed on as others (only with
  // passesOthers); -1: it reads the whole file.
  int64_t mostLines = -1;
  int64_t linesAfterLast = 0;
};
