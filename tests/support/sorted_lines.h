#pragma once

#include <algorithm>
#include <string>
#include <vector>

// The lines of text without their line feeds, sorted: for outputs whose
// order the file system or the scheduler chooses.
inline std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}
