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

# The name of the zip's history, as the zip holds it: in Shift-JIS.
HISTORY_NAME=$(printf '更新履歴.txt' | iconv -f UTF-8 -t CP932)

# The zip holds the five files in their order and no more, its texts are
# Shift-JIS with CR LF, its history begins with this version, and the
# unpacked kestrine-grep.exe gives its version under Wine and finds a line
# of the licence beside it.
check_windows_zip() {
  local zip=$1 version=$2 unpacked=$3
  unzip -q "$zip" -d "$unpacked" || return 1
  local files
  files=$(unzip -Z1 "$zip" | iconv -f CP932 -t UTF-8 | tr '\n' ' ')
  [ "$files" = "Kestrine.exe kestrine-grep.exe README.txt 更新履歴.txt LICENSE.txt " ] ||
    { echo "the zip holds: $files" >&2; return 1; }
  local text
  for text in README.txt "$HISTORY_NAME" LICENSE.txt; do
    iconv -f CP932 -t UTF-8 "$unpacked/$text" >/dev/null ||
      { echo "$text is not Shift-JIS" >&2; return 1; }
    ! grep -q $'[^\r]$' "$unpacked/$text" || { echo "$text has a line without CR LF" >&2; return 1; }
  done
  iconv -f CP932 -t UTF-8 "$unpacked/$HISTORY_NAME" | grep -m 1 '^■ ' | grep -q "^■ $version（" ||
    { echo "更新履歴.txt does not begin with $version" >&2; return 1; }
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
  zcat "$unpacked/usr/share/doc/kestrine-grep/changelog.gz" | head -n 1 |
    grep -q "^kestrine-grep ($version) " ||
    { echo "the changelog does not begin with $version" >&2; return 1; }
}

# lintian finds nothing at its default level: no error, no warning.
check_lintian() {
  local deb=$1 found
  found=$(lintian "$deb" 2>&1 | grep -E '^[EW]: ')
  [ -z "$found" ] || { echo "lintian: $found" >&2; return 1; }
}

# hardening-check passes on the package's program. Control flow protection
# is looked for only where the C library's start files carry its mark (from
# Debian 13 on): without them no program has it, whatever its flags.
check_hardening() {
  local program=$1 options=()
  readelf -n "$(gcc -print-file-name=Scrt1.o)" | grep -q 'x86 feature: IBT' ||
    options+=(--nocfprotection)
  hardening-check "${options[@]}" "$program" >/dev/null ||
    { hardening-check "${options[@]}" "$program" >&2; return 1; }
}

# SHA256SUMS holds the sum of each file of the release, and only those.
check_sums() {
  local dist=$1
  shift
  local listed
  listed=$(cut -d ' ' -f 3- "$dist/SHA256SUMS" | tr '\n' ' ')
  [ "$listed" = "$* " ] || { echo "SHA256SUMS lists: $listed" >&2; return 1; }
  (cd "$dist" && sha256sum --quiet -c SHA256SUMS) || { echo "SHA256SUMS does not match" >&2; return 1; }
}

# Makes the release a second time, from scratch in trees of its own
# (SUFFIX-again) and into a folder of its own, and compares each file with
# the first release's, byte for byte: check_reproducible SUFFIX DIST AGAIN FILE...
check_reproducible() {
  local suffix=$1 dist=$2 again=$3
  shift 3
  rm -rf "$KESTRINE_ROOT/build-release-win$suffix-again" "$KESTRINE_ROOT/build-release-deb$suffix-again"
  KESTRINE_BUILD_SUFFIX="$suffix-again" KESTRINE_DIST="$again" "$KESTRINE_ROOT/scripts/release" ||
    return 1
  local file status=0
  for file in "$@"; do
    cmp -s "$dist/$file" "$again/$file" ||
      { echo "a second build gives another $file" >&2; status=1; }
  done
  [ $status -ne 0 ] ||
    rm -rf "$KESTRINE_ROOT/build-release-win$suffix-again" "$KESTRINE_ROOT/build-release-deb$suffix-again"
  return $status
}

# Runs one check of the release and says so when it fails: release_check CHECK ARGS...
release_check() {
  say "release check: $1"
  "$@" || { echo "FAILED: $1" >&2; return 1; }
}

# Checks what scripts/release made for the trees of SUFFIX, each check
# whatever the others gave: check_release SUFFIX
check_release() {
  local suffix=$1 dist="$KESTRINE_ROOT/dist" version work status=0
  version=$(project_version "build-release-deb$suffix")
  local zip="Kestrine-$version-win64.zip" deb="kestrine-grep_${version}_amd64.deb"
  work=$(mktemp -d)
  release_check check_windows_zip "$dist/$zip" "$version" "$work/zip" || status=1
  release_check check_debian_package "$dist/$deb" "$version" "$work/deb" || status=1
  release_check check_lintian "$dist/$deb" || status=1
  release_check check_hardening "$work/deb/usr/bin/kestrine-grep" || status=1
  release_check check_sums "$dist" "$zip" "$deb" || status=1
  release_check check_reproducible "$suffix" "$dist" "$work/again" "$zip" "$deb" SHA256SUMS ||
    status=1
  rm -rf "$work"
  return $status
}
