#include "input/location.h"

#include <cstring>

#include "platform/files.h"
#include "platform/paths.h"
#include "text/shift_jis.h"

namespace {

int FailSplit(int code) {
  SetLastErrorValue(kErrorInvalidParameter);
  return code;
}

bool IsSeparatorAt(const char* text, const char* kinds, size_t i) {
  return (text[i] == kPathSeparator || text[i] == kAlternatePathSeparator) &&
         kinds[i] == KIND_SINGLE;
}

// The root is the first rootLength bytes of location, the rest the others.
void SplitAt(const char* location, size_t rootLength, char* root, char* rest) {
  std::memcpy(root, location, rootLength);
  root[rootLength] = '\0';
  std::strcpy(rest, location + rootLength);
}

// \\server\share, and the rest from the separator after the share.
int SplitNetworkName(const char* location, char* root, char* rest) {
  const char* afterServer = FindPathSeparator(location + 2);
  if (afterServer == nullptr)
    return FailSplit(kSplitNoShare);
  const char* afterShare = FindPathSeparator(afterServer + 1);
  const size_t rootLength =
      afterShare != nullptr ? static_cast<size_t>(afterShare - location) : std::strlen(location);
  SplitAt(location, rootLength, root, rest);
  return kLocationNetwork;
}

// Copies location into typed, a kPathBufferSize buffer, with each separator
// written as kPathSeparator: Windows takes "C:/work/src" for "C:\\work\\src".
// False when it does not fit.
bool CopyWithOwnSeparators(const char* location, char* typed) {
  const size_t length = std::strlen(location);
  if (length >= static_cast<size_t>(kPathBufferSize))
    return false;
  std::memcpy(typed, location, length + 1);
  for (char* p = FindPathSeparator(typed); p != nullptr; p = FindPathSeparator(p + 1))
    *p = kPathSeparator;
  return true;
}

// A SplitPathRoot code as NormalizeLocation passes it on.
int PassOnSplitFailure(int code) {
  return static_cast<int>(((static_cast<uint32_t>(code) & 0xFFFFFFu) << 4) | 0x80000001u);
}

int FailTooLong() {
  SetLastErrorValue(kErrorFilenameTooLong);
  return kNormalizeTooLong;
}

// A path under construction in a kPathBufferSize buffer.
struct PathBuilder {
  char* text;
  size_t length;
};

// Appends length bytes; false, with nothing appended, when they do not fit.
bool Append(PathBuilder* path, const char* bytes, size_t length) {
  if (path->length + length >= static_cast<size_t>(kPathBufferSize))
    return false;
  std::memcpy(path->text + path->length, bytes, length);
  path->length += length;
  path->text[path->length] = '\0';
  return true;
}

// Empty components, "." and ".." are kept as typed and never looked up.
bool IsKeptAsTyped(const char* component) {
  return component[0] == '\0' || std::strcmp(component, ".") == 0 ||
         std::strcmp(component, "..") == 0;
}

// Looks up the path built so far followed by component and appends the name
// under which the file system lists the first match.
int AppendListedName(PathBuilder* path, const char* component) {
  const size_t componentLength = std::strlen(component);
  char lookup[kPathBufferSize];
  if (path->length + componentLength >= sizeof lookup)
    return FailTooLong();
  std::memcpy(lookup, path->text, path->length);
  std::memcpy(lookup + path->length, component, componentLength + 1);
  ListedEntry entry;
  const ListingHandle listing = StartListing(lookup, &entry);
  if (listing == kNoListing)
    return kNormalizeNotFound;
  CloseListing(listing);
  return Append(path, entry.name, std::strlen(entry.name)) ? 0 : FailTooLong();
}

int AppendComponent(PathBuilder* path, const char* component) {
  if (!IsKeptAsTyped(component))
    return AppendListedName(path, component);
  return Append(path, component, std::strlen(component)) ? 0 : FailTooLong();
}

}  // namespace

int SplitPathRoot(const char* location, char* root, char* rest) {
  const size_t length = std::strlen(location);
  if (length == 0 || length >= static_cast<size_t>(kPathBufferSize))
    return FailSplit(kSplitBadLength);
  char kinds[kPathBufferSize];
  BuildKindMap(location, kinds);
  const bool startsWithSeparator = IsSeparatorAt(location, kinds, 0);
  const bool secondIsSeparator = IsSeparatorAt(location, kinds, 1);
  if (kHasDriveAndNetworkRoots && startsWithSeparator && secondIsSeparator)
    return SplitNetworkName(location, root, rest);
  if (startsWithSeparator) {
    SplitAt(location, 0, root, rest);
    return kLocationRootRelative;
  }
  if (kHasDriveAndNetworkRoots && location[1] == ':' && kinds[1] == KIND_SINGLE) {
    SplitAt(location, 2, root, rest);
    return kLocationDrive;
  }
  SplitAt(location, 0, root, rest);
  return kLocationRelative;
}

int NormalizeLocation(const char* location, char* result) {
  char typed[kPathBufferSize];
  if (!CopyWithOwnSeparators(location, typed))
    return PassOnSplitFailure(FailSplit(kSplitBadLength));
  char root[kPathBufferSize];
  char rest[kPathBufferSize];
  const int kind = SplitPathRoot(typed, root, rest);
  if (kind < 0)
    return PassOnSplitFailure(kind);
  UpperShiftJis(root);
  PathBuilder path{result, 0};
  result[0] = '\0';
  Append(&path, root, std::strlen(root));  // the root is shorter than the location
  char* component = rest;
  for (;;) {
    // Components are cut at single-byte separators only: the 0x5C of 表 stays.
    char* separator = FindCharShiftJis(component, kPathSeparator);
    if (separator != nullptr)
      *separator = '\0';
    const int status = AppendComponent(&path, component);
    if (status < 0)
      return status;
    if (separator == nullptr)
      return 0;
    if (!Append(&path, &kPathSeparator, 1))
      return FailTooLong();
    component = separator + 1;
  }
}
