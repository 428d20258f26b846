#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "scan/access_log.h"

// The entries of the AccessLog, in the order they were logged.
inline std::vector<std::string> AccessLogEntries() {
  std::vector<std::string> entries;
  const std::string text = AccessLogText;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find("\r\n", start);
    entries.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return entries;
}

inline std::vector<std::string> Sorted(std::vector<std::string> texts) {
  std::sort(texts.begin(), texts.end());
  return texts;
}
