#pragma once

// Suites that run once on each code path of the byte filter.

#include <gtest/gtest.h>

#include <string>

#include "filter/byte_filter.h"

inline std::string FilterPathName(const ::testing::TestParamInfo<FilterPath>& info) {
  switch (info.param) {
    case FilterPath::Scalar:
      return "Scalar";
    case FilterPath::Sse2:
      return "Sse2";
    case FilterPath::Avx2:
      return "Avx2";
    case FilterPath::Avx512:
      break;
  }
  return "Avx512";
}

inline auto EveryFilterPath() {
  return ::testing::Values(FilterPath::Scalar, FilterPath::Sse2, FilterPath::Avx2,
                           FilterPath::Avx512);
}
