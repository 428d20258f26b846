#pragma once

#include <string>

#include "input/location.h"

// The outcome of NormalizeLocation: its status and, on success, the path.
struct Normalized {
  int status;
  std::string path;
};

inline Normalized Normalize(const std::string& location) {
  char result[kPathBufferSize];
  const int status = NormalizeLocation(location.c_str(), result);
  return {status, status == 0 ? std::string(result) : std::string()};
}
