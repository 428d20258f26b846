#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "scan/access_log.h"

// The entries of the AccessLog, in the order they were logged.
inline std::vector<std::string> AccessLogEntries(const AccessLog& log) { return log.Entries(); }

// The log as the window shows it: each entry followed by CR LF.
inline std::string LogText(const AccessLog& log) {
  std::string text;
  for (const std::string& entry : log.Entries())
    text += entry + "\r\n";
  return text;
}

inline std::vector<std::string> Sorted(std::vector<std::string> texts) {
  std::sort(texts.begin(), texts.end());
  return texts;
}
