#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// One character repeated many times, as in rulers of = and -, padding or a
// run of one letter, moves a string's progress the same way at every
// repeat: the progress after a repeat depends only on the progress before
// it. Over at most length + 1 repeats some progress comes back, and from
// there the progresses go round a cycle. So a run of any length is taken
// in at most length + 1 steps and a look into the cycle, with the same
// outcome as one step per character.

// Where a run leaves a string.
struct RunOutcome {
  int32_t progress;
  bool completed;  // the string completed at least once during the run
};

// The longest string whose runs are taken at once: the search-string field
// holds fewer bytes.
constexpr int32_t kMostRunStringBytes = 256;

// times repeats of one character on a string of length bytes at progress
// (0 <= progress < length); step(p) is the progress after one repeat from
// p, length when the string completes, after which it starts over at 0.
template <typename Step>
RunOutcome TakeRepeatedCharacter(int32_t progress, int32_t length, uint64_t times, Step step) {
  if (length > kMostRunStringBytes) {
    // Never reached from the search field; one step per repeat.
    bool completed = false;
    for (uint64_t t = 0; t < times; ++t) {
      progress = step(progress);
      if (progress == length) {
        completed = true;
        progress = 0;
      }
    }
    return {progress, completed};
  }
  int16_t seenAt[kMostRunStringBytes];  // the repeat after which each progress was first seen
  std::memset(seenAt, 0xFF, sizeof(int16_t) * static_cast<size_t>(length));
  int32_t sequence[kMostRunStringBytes + 1];
  bool completed = false;
  for (int16_t t = 0;; ++t) {
    if (static_cast<uint64_t>(t) == times)
      return {progress, completed};
    if (seenAt[progress] >= 0) {
      // Round the cycle that starts where this progress was first seen.
      const int16_t first = seenAt[progress];
      const uint64_t cycle = static_cast<uint64_t>(t - first);
      return {sequence[first + static_cast<int64_t>((times - static_cast<uint64_t>(t)) % cycle)],
              completed};
    }
    seenAt[progress] = t;
    sequence[t] = progress;
    progress = step(progress);
    if (progress == length) {
      completed = true;
      progress = 0;
    }
  }
}

// Runs shorter than this are taken one character at a time.
constexpr size_t kShortestRun = 16;

// How many bytes from data[i] on, before size, equal byte.
inline size_t RunLength(const unsigned char* data, size_t i, size_t size, unsigned char byte) {
  const uint64_t repeated = 0x0101010101010101u * byte;
  size_t end = i;
  for (uint64_t word; end + 8 <= size; end += 8) {
    std::memcpy(&word, data + end, 8);
    if (word != repeated)
      break;
  }
  while (end < size && data[end] == byte)
    ++end;
  return end - i;
}
