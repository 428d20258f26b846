#pragma once

#include "platform/buffer_sizes.h"

// Search locations: classified, split into root and rest, and normalised
// against the file system. Every buffer here holds kPathBufferSize bytes.
// A separator is "\\" or, as Windows takes it, "/" (see platform/paths.h).

// Location classes of SplitPathRoot. Where the platform has no drive and
// network roots (kHasDriveAndNetworkRoots), only the last two occur.
constexpr int kLocationNetwork = 1;       // \\server\share...
constexpr int kLocationDrive = 2;         // C:...
constexpr int kLocationRootRelative = 3;  // \dir... (/dir on POSIX)
constexpr int kLocationRelative = 4;

// Failures of SplitPathRoot (last-error value kErrorInvalidParameter).
constexpr int kSplitBadLength = static_cast<int>(0x80000001u);  // empty, or 260 bytes or more
constexpr int kSplitNoShare = static_cast<int>(0x80000002u);    // \\server without a separator
// Failures of NormalizeLocation.
constexpr int kNormalizeBadLength = static_cast<int>(0x80000011u);
constexpr int kNormalizeNoShare = static_cast<int>(0x80000021u);
constexpr int kNormalizeNotFound = static_cast<int>(0x80000002u);  // a component is missing
// A lookup path or the result would need more than 259 bytes, as when a
// listed name is longer than its typed component (last-error value
// kErrorFilenameTooLong).
constexpr int kNormalizeTooLong = static_cast<int>(0x80000003u);

// The class of location (1-4), its root and the rest; or a negative code.
int SplitPathRoot(const char* location, char* root, char* rest);

// Upper-cases the root, writes each separator as kPathSeparator and replaces
// each component by the name under which the file system lists it. 0 or a
// negative code; on failure result must not be used.
int NormalizeLocation(const char* location, char* result);
