// NormalizeLocation on any location, relative to a small tree that holds a
// listed name long enough for a wildcard to carry the result past 259 bytes:
// the result goes into an exact 260-byte heap buffer, failures carry their
// codes, and a location without wildcards that exists comes back as typed
// (names are looked up case-sensitively here).

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "input/location.h"

namespace {

void MakeFolder(const std::string& path) { FUZZ_CHECK(mkdir(path.c_str(), 0755) == 0); }

void MakeFile(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "w");
  FUZZ_CHECK(file != nullptr);
  std::fclose(file);
}

// Work/Src/Main.c, Work/表 (trail byte 0x5C), and a folder whose name fills
// almost all of a path buffer; files before folders, children before parents.
const std::string kLongName = "/L" + std::string(240, 'x');
const char* const kFolders[] = {"/Work", "/Work/Src", "/Work/\x95\x5C"};

char TreeTop[] = "/tmp/kestrine-fuzz-tree-XXXXXX";

void MakeTree(const std::string& top) {
  for (const char* folder : kFolders)
    MakeFolder(top + folder);
  MakeFile(top + "/Work/Src/Main.c");
  MakeFolder(top + kLongName);
  MakeFile(top + kLongName + "/a");
}

// Each process of a fork-mode run makes a tree; it goes when the process
// ends normally.
void RemoveTree() {
  const std::string top = TreeTop;
  std::remove((top + kLongName + "/a").c_str());
  std::remove((top + kLongName).c_str());
  std::remove((top + "/Work/Src/Main.c").c_str());
  for (int i = sizeof kFolders / sizeof kFolders[0] - 1; i >= 0; --i)
    std::remove((top + kFolders[i]).c_str());
  std::remove(top.c_str());
}

bool HasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FUZZ_CHECK(mkdtemp(TreeTop) != nullptr);
  MakeTree(TreeTop);
  std::atexit(RemoveTree);
  // Relative locations are looked up from here.
  FUZZ_CHECK(chdir(TreeTop) == 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string location = UpToNul(std::string(reinterpret_cast<const char*>(data), size));
  char* heapLocation = static_cast<char*>(std::malloc(location.size() + 1));
  std::memcpy(heapLocation, location.c_str(), location.size() + 1);
  char* result = static_cast<char*>(std::malloc(kPathBufferSize));

  const int status = NormalizeLocation(heapLocation, result);
  FUZZ_CHECK(location == heapLocation);
  FUZZ_CHECK(status == 0 || status == kNormalizeBadLength || status == kNormalizeNoShare ||
             status == kNormalizeNotFound || status == kNormalizeTooLong);
  if (location.empty() || location.size() >= static_cast<size_t>(kPathBufferSize))
    FUZZ_CHECK(status == kNormalizeBadLength);
  if (status == 0) {
    FUZZ_CHECK(std::strlen(result) < static_cast<size_t>(kPathBufferSize));
    if (!HasWildcard(location))
      FUZZ_CHECK(location == result);
  }

  std::free(result);
  std::free(heapLocation);
  return 0;
}
