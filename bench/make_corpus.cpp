// Writes the benchmark corpus: a tree of Shift-JIS files for whole-search
// comparisons, or one large file for the memory check. The same arguments
// always give the same bytes.
//
//   make_corpus tree FOLDER           20 folders of 20 files, about 193 MB
//   make_corpus file PATH MEGABYTES   one file of that many MiB

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include <sys/stat.h>

#include "corpus.h"

namespace {

constexpr int kFolders = 20;
constexpr int kFilesPerFolder = 20;
// Sizes spread evenly around 482 KB, so the tree holds about 193 MB.
constexpr size_t kSmallestFile = 64 * 1000;
constexpr size_t kFileSpread = 836 * 1000;

bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr)
    return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && written;
}

int WriteTree(const std::string& folder) {
  std::mt19937 sizes(193);
  mkdir(folder.c_str(), 0755);
  for (int d = 0; d < kFolders; ++d) {
    char name[32];
    std::snprintf(name, sizeof name, "/src%02d", d);
    const std::string sub = folder + name;
    mkdir(sub.c_str(), 0755);
    for (int f = 0; f < kFilesPerFolder; ++f) {
      std::snprintf(name, sizeof name, "/file%03d.c", f);
      const size_t bytes = kSmallestFile + sizes() % kFileSpread;
      if (!WriteBytes(sub + name, MakeShiftJisCorpus(bytes, d * kFilesPerFolder + f + 1))) {
        std::perror((sub + name).c_str());
        return 1;
      }
    }
  }
  return 0;
}

// Written in pieces of 16 MiB, so the generator stays small too.
int WriteLargeFile(const std::string& path, long megabytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    std::perror(path.c_str());
    return 1;
  }
  constexpr long kPieceMegabytes = 16;
  bool written = true;
  for (long done = 0; done < megabytes && written; done += kPieceMegabytes) {
    const long piece = megabytes - done < kPieceMegabytes ? megabytes - done : kPieceMegabytes;
    const std::string bytes =
        MakeShiftJisCorpus(static_cast<size_t>(piece) << 20, static_cast<uint32_t>(done + 7));
    written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  }
  if (std::fclose(out) != 0 || !written) {
    std::perror(path.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc > 1 ? argv[1] : "";
  if (kind == "tree" && argc == 3)
    return WriteTree(argv[2]);
  if (kind == "file" && argc == 4 && std::atol(argv[3]) > 0)
    return WriteLargeFile(argv[2], std::atol(argv[3]));
  std::fprintf(stderr, "usage: make_corpus tree FOLDER | make_corpus file PATH MEGABYTES\n");
  return 2;
}
