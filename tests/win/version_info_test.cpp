// The version resources of both programs, as Explorer's properties read them.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrine_version.h"
#include "run_program.h"

namespace {

// Owns the raw version block. Pointers that VerQueryValueA hands out lead into data, so they hold
// only while it lives unchanged; Text returns a copy.
struct VersionInfo {
  std::vector<char> data;

  // A value of the Japanese string block, or "" when it is missing.
  std::string Text(const char* name) const {
    // The block's name is the language and the code page in hex: 0411 is Japanese and 03A4 is 932.
    const std::string path = std::string("\\StringFileInfo\\041103A4\\") + name;
    char* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) ||
        length == 0)
      return "";
    return std::string(value);
  }
};

// A program without a version resource and one whose resource cannot be read both give empty data,
// which the caller must check before it queries anything.
VersionInfo ReadVersionInfo(const std::string& program) {
  VersionInfo info;
  const DWORD size = GetFileVersionInfoSizeA(program.c_str(), nullptr);
  if (size != 0) {
    info.data.resize(size);
    if (!GetFileVersionInfoA(program.c_str(), 0, size, info.data.data()))
      info.data.clear();
  }
  return info;
}

// name finds the built program, while fileName and description are the texts its resource must
// hold.
struct ProgramVersion {
  const char* name;
  const char* fileName;
  const char* description;
};

constexpr ProgramVersion kPrograms[] = {
    {"Kestrine", "Kestrine.exe", "Shift-JIS テキストファイルの行検索"},
    {"kestrine-grep", "kestrine-grep.exe", "Shift-JIS テキストファイルの行検索 (コマンドライン版)"},
};

TEST(VersionInfo, BothProgramsCarryTheProjectVersion) {
  for (const ProgramVersion& program : kPrograms) {
    SCOPED_TRACE(program.fileName);
    const VersionInfo info = ReadVersionInfo(BuiltProgramPath(program.name));
    ASSERT_FALSE(info.data.empty());

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The path "\\" asks for the fixed, binary part of the block, which needs no language.
    ASSERT_TRUE(VerQueryValueA(info.data.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // MAKELONG takes the low word first, so the major number lands in the high word. A version
    // 1.2.3 would give 0x00010002 here and 0x00030000 in the lower half below, where the patch
    // number is the high word and the low word stays 0.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(KESTRINE_VERSION_MINOR, KESTRINE_VERSION_MAJOR));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, KESTRINE_VERSION_PATCH));
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(info.data.data(), "\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
    // One pair of language and code page, 4 bytes, so a second translation would fail here. The
    // pair must match the block name that Text looks under.
    ASSERT_EQ(length, 2 * sizeof(WORD));
    EXPECT_EQ(translation[0], 0x0411);
    EXPECT_EQ(translation[1], 932);

    // Read back in code page 932: the Japanese texts are their Shift-JIS bytes.
    EXPECT_EQ(info.Text("ProductName"), "Kestrine");
    EXPECT_EQ(info.Text("ProductVersion"), KESTRINE_VERSION);
    EXPECT_EQ(info.Text("FileVersion"), KESTRINE_VERSION);
    EXPECT_EQ(info.Text("FileDescription"), program.description);
    EXPECT_EQ(info.Text("OriginalFilename"), program.fileName);
    EXPECT_EQ(info.Text("LegalCopyright"), "Copyright (c) 2026 The Kestrine developers");
  }
}

}  // namespace
