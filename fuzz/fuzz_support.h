#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What the fuzz targets share: taking an input apart, and failing loudly.

// Aborts with the condition's text, so that libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                          \
  do {                                                 \
    if (!(condition))                                  \
      FuzzCheckFailed(#condition, __FILE__, __LINE__); \
  } while (0)

[[noreturn]] void FuzzCheckFailed(const char* condition, const char* file, int line);

// Reads an input front to back; past its end every read gives zeros or an
// empty piece, so any input can be taken apart.
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t Byte();
  // A piece of at most limit bytes, its length taken from one byte, or two
  // when limit is above 255.
  std::string Piece(size_t limit);
  bool AtEnd() const { return at_ == size_; }
  // Everything not read yet.
  std::string Rest();

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// The text up to its first NUL, as a C string would be.
std::string UpToNul(const std::string& bytes);

// A file of this process in a temporary folder, rewritten for each input.
class ScratchFile {
 public:
  ScratchFile();
  ~ScratchFile();
  const std::string& path() const { return path_; }
  void Write(const std::string& bytes);

 private:
  std::string path_;
};
