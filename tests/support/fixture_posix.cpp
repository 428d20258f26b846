/*
 * Carries out the fixture's file operations on POSIX systems. Files and links named by a test
 * arrive in CP932 and are converted to UTF-8 just before the system call, and a call that fails to
 * make something throws. The temporary folder's own path is built from the system's names, so it
 * is made and removed without conversion.
 */
#include <ftw.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "fixture.h"

std::string SystemPathOf(const std::string& path) {
  iconv_t converter = iconv_open("UTF-8", "CP932");
  if (converter == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error("no converter from CP932 to UTF-8");
  // Three bytes for each input byte are enough: a half-width katakana grows from one byte to
  // three, and a double-byte character takes at most three for its two.
  std::string converted(3 * path.size(), '\0');
  char* in = const_cast<char*>(path.data());
  size_t inLeft = path.size();
  char* out = converted.data();
  size_t outLeft = converted.size();
  const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
  iconv_close(converter);
  if (result == static_cast<size_t>(-1))
    throw std::runtime_error("no UTF-8 form of " + path);
  // iconv counts outLeft down as it writes, so the rest is unused: "ab" reserves 6 bytes, leaves 4
  // and keeps 2.
  converted.resize(converted.size() - outLeft);
  return converted;
}

std::string MakeUniqueTempFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/kestrine-test-XXXXXX";
  // mkdtemp replaces the six X in place, so pattern must be writable and afterwards holds the
  // folder's real name.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary folder");
  return pattern;
}

void MakeFolderAt(const std::string& path) {
  if (mkdir(SystemPathOf(path).c_str(), 0755) != 0)
    throw std::runtime_error("cannot make " + path);
}

void MakeHardLinkAt(const std::string& target, const std::string& link) {
  if (::link(SystemPathOf(target).c_str(), SystemPathOf(link).c_str()) != 0)
    throw std::runtime_error("cannot link " + link + " to " + target);
}

namespace {

// A test may have taken away the rights of a folder; give them back first.
// Only folders: chmod follows a link, and a test's link may point anywhere
// (/dev/zero, the temporary folder itself).
void RestoreFolderRights(const char* path, int type) {
  if (type == FTW_D || type == FTW_DP || type == FTW_DNR)
    chmod(path, 0700);
}

int RemoveEntry(const char* path, const struct stat*, int type, struct FTW*) {
  RestoreFolderRights(path, type);
  return std::remove(path);
}

int RestoreRights(const char* path, const struct stat*, int type, struct FTW*) {
  RestoreFolderRights(path, type);
  return 0;
}

}  // namespace

void RemoveTree(const std::string& path) {
  chmod(path.c_str(), 0700);
  // This pass only restores rights; the next one removes, contents before their folder, since a
  // folder must be empty to go. FTW_PHYS keeps both from following links out of the tree.
  nftw(path.c_str(), RestoreRights, 16, FTW_PHYS);
  nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}
