/*
 * Builds and reads a test's files inside a folder that the constructor makes and the destructor
 * removes. Names are joined in the engine's Shift-JIS, and a path is converted with SystemPathOf
 * just where a file is opened, so the returned paths can go to the engine as they are.
 */
#include "fixture.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/files.h"

TempFolder::TempFolder() : path_(MakeUniqueTempFolder()) {}

TempFolder::~TempFolder() { RemoveTree(path_); }

std::string TempFolder::Child(const std::string& name) const {
  return path_ + kPathSeparator + name;
}

std::string TempFolder::WriteFile(const std::string& name, const std::string& bytes) const {
  const std::string path = Child(name);
  // Binary mode keeps the bytes as given; in text mode Windows would write each line feed as two
  // bytes and move the offsets a test expects.
  std::FILE* file = std::fopen(SystemPathOf(path).c_str(), "wb");
  if (file == nullptr)
    throw std::runtime_error("cannot create " + path);
  const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  if (written != bytes.size())
    throw std::runtime_error("cannot write " + path);
  return path;
}

std::string TempFolder::MakeFolder(const std::string& name) const {
  const std::string path = Child(name);
  MakeFolderAt(path);
  return path;
}

std::string TempFolder::LinkFile(const std::string& target, const std::string& name) const {
  const std::string path = Child(name);
  MakeHardLinkAt(target, path);
  return path;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(SystemPathOf(path), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
