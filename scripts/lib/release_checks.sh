# The checks of what scripts/release made, for the release tier of
# scripts/test (which sources wine.sh first).

# Runs a Windows program of a folder under Wine, in that folder, in the
# project's prefix: wine_in FOLDER PROGRAM [ARGUMENTS...]
wine_in() {
  local folder=$1
  shift
  (cd "$folder" && ensure_wine_prefix && with_wineserver wine "$@")
}

# The one line of the licence that holds the word "Kestrine".
COPYRIGHT="Copyright (c) 2026 The Kestrine developers"

# The zip holds the four files and no more, its texts are Shift-JIS with CR
# LF, and the unpacked kestrine-grep.exe gives its version under Wine and
# finds a line of the licence beside it.
check_windows_zip() {
  local zip=$1 version=$2 unpacked=$3
  unzip -q "$zip" -d "$unpacked" || return 1
  local files
  files=$(cd "$unpacked" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
  [ "$files" = "./Kestrine.exe ./LICENSE.txt ./README.txt ./kestrine-grep.exe " ] ||
    { echo "the zip holds: $files" >&2; return 1; }
  local text
  for text in README.txt LICENSE.txt; do
    iconv -f CP932 -t UTF-8 "$unpacked/$text" >/dev/null ||
      { echo "$text is not Shift-JIS" >&2; return 1; }
    ! grep -q $'[^\r]$' "$unpacked/$text" || { echo "$text has a line without CR LF" >&2; return 1; }
  done
  local printed found
  printed=$(wine_in "$unpacked" kestrine-grep.exe --version)
  [ "$printed" = "kestrine-grep $version" ] ||
    { echo "kestrine-grep.exe --version printed: $printed" >&2; return 1; }
  found=$(wine_in "$unpacked" kestrine-grep.exe Kestrine LICENSE.txt)
  [ "$found" = "LICENSE.txt:3:$COPYRIGHT" ] ||
    { echo "kestrine-grep.exe found: $found" >&2; return 1; }
}

# The package installs a kestrine-grep that gives its version and finds a
# line of the licence, its man page and its documents, and depends on the C
# library it was linked with.
check_debian_package() {
  local deb=$1 version=$2 unpacked=$3
  dpkg-deb -x "$deb" "$unpacked" || return 1
  local printed found
  printed=$("$unpacked/usr/bin/kestrine-grep" --version)
  [ "$printed" = "kestrine-grep $version" ] ||
    { echo "kestrine-grep --version printed: $printed" >&2; return 1; }
  found=$(cd "$unpacked/usr/share/doc/kestrine-grep" &&
    "$unpacked/usr/bin/kestrine-grep" Kestrine copyright)
  [ "$found" = "copyright:3:$COPYRIGHT" ] ||
    { echo "kestrine-grep found: $found" >&2; return 1; }
  zcat "$unpacked/usr/share/man/man1/kestrine-grep.1.gz" | grep -q 'no\\-subfolders' ||
    { echo "the man page lacks the options of --help" >&2; return 1; }
  local document
  for document in README.md README.ja.md copyright; do
    [ -f "$unpacked/usr/share/doc/kestrine-grep/$document" ] ||
      { echo "the package lacks its $document" >&2; return 1; }
  done
  dpkg-deb -f "$deb" Depends | grep -q 'libc6' ||
    { echo "the package depends on no C library" >&2; return 1; }
}
