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
# Shift-JIS with CR LF, its history begins with this version, its README
# is complete, and the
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
  check_windows_readme "$unpacked/README.txt" $files || return 1
  local printed found
  printed=$(wine_in "$unpacked" kestrine-grep.exe --version)
  [ "$printed" = "kestrine-grep $version" ] ||
    { echo "kestrine-grep.exe --version printed: $printed" >&2; return 1; }
  found=$(wine_in "$unpacked" kestrine-grep.exe Kestrine LICENSE.txt)
  [ "$found" = "LICENSE.txt:3:$COPYRIGHT" ] ||
    { echo "kestrine-grep.exe found: $found" >&2; return 1; }
}

# README.txt names each file of the zip, tells what Windows Kestrine runs
# on and its known limits, and gives the notices of the libraries built
# into both programs: check_windows_readme README.txt FILE...
check_windows_readme() {
  local text item
  text=$(iconv -f CP932 -t UTF-8 "$1" | tr -d '\r')
  shift
  for item in "$@" "■ 動作環境" "■ 既知の制限" "■ 組み込まれているソフトウェア" \
              "GCC Runtime" "Library Exception 3.1" "winpthreads" "mingw-w64 project" \
              "Lucent Technologies"; do
    grep -q -F -- "$item" <<<"$text" || { echo "README.txt does not name $item" >&2; return 1; }
  done
}

# The package installs a kestrine-grep that gives its version and finds a
# line of the copyright, its documents and a changelog that begins with
# this version, and depends on the C library it was linked with.
check_debian_package() {
  local deb=$1 version=$2 unpacked=$3
  dpkg-deb -x "$deb" "$unpacked" || return 1
  local printed found
  printed=$("$unpacked/usr/bin/kestrine-grep" --version)
  [ "$printed" = "kestrine-grep $version" ] ||
    { echo "kestrine-grep --version printed: $printed" >&2; return 1; }
  found=$(cd "$unpacked/usr/share/doc/kestrine-grep" &&
    "$unpacked/usr/bin/kestrine-grep" Upstream-Name copyright)
  [ "$found" = "copyright:2:Upstream-Name: Kestrine" ] ||
    { echo "kestrine-grep found: $found" >&2; return 1; }
  local document
  for document in README.md changelog.gz copyright; do
    [ -f "$unpacked/usr/share/doc/kestrine-grep/$document" ] ||
      { echo "the package lacks its $document" >&2; return 1; }
  done
  dpkg-deb -f "$deb" Depends | grep -q 'libc6' ||
    { echo "the package depends on no C library" >&2; return 1; }
  zcat "$unpacked/usr/share/doc/kestrine-grep/changelog.gz" | head -n 1 |
    grep -q "^kestrine-grep ($version) " ||
    { echo "the changelog does not begin with $version" >&2; return 1; }
}

# The sections of the man pages, English and Japanese, in their order.
MAN_SECTIONS_EN=(NAME SYNOPSIS DESCRIPTION OPTIONS "ENCODINGS AND FOLDING" EXAMPLES "EXIT STATUS"
                 ENVIRONMENT FILES "SEE ALSO")
MAN_SECTIONS_JA=(名前 書式 説明 オプション 文字コードと同一視 例 終了ステータス 環境変数 ファイル 関連項目)

# The package's README is the users': it has the sections of a user's
# guide and no build notes, and each of its examples (the indented
# commands under "## Examples") runs as those of the man pages do:
# check_package_readme UNPACKED
check_package_readme() {
  local unpacked=$1 section
  local readme="$unpacked/usr/share/doc/kestrine-grep/README.md"
  [ -f "$readme" ] || { echo "the package lacks its README.md" >&2; return 1; }
  for section in "## Options" "## Encodings and folding" "## Examples" "## Exit status"; do
    grep -q -x "$section" "$readme" || { echo "README.md lacks $section" >&2; return 1; }
  done
  ! grep -q -E 'scripts/|cmake|Wine' "$readme" || { echo "README.md holds build notes" >&2; return 1; }
  awk '/^## / { inside = ($0 == "## Examples") } inside && /^    kestrine-grep / { print substr($0, 5) }' \
    "$readme" | run_examples "$unpacked" README.md
}

# The copyright is machine-readable and names every library that
# kestrine-grep needs: check_copyright UNPACKED
check_copyright() {
  local unpacked=$1 library
  local copyright="$unpacked/usr/share/doc/kestrine-grep/copyright"
  head -n 1 "$copyright" |
    grep -q -x 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    { echo "the copyright is not machine-readable" >&2; return 1; }
  ! grep -q '@[A-Z_]*@' "$copyright" || { echo "the copyright holds a placeholder" >&2; return 1; }
  for library in $(readelf -d "$unpacked/usr/bin/kestrine-grep" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    grep -q -F "$library" "$copyright" || { echo "the copyright does not name $library" >&2; return 1; }
  done
}

# The commands of a man page's examples (between .EX and .EE), one a line,
# in plain text: man_examples PAGE.gz
man_examples() {
  zcat "$1" | awk '/^\.EE/ { inside = 0 } inside { print } /^\.EX/ { inside = 1 }' |
    sed -e 's/\\-/-/g' -e 's/\\(aq/'\''/g' -e 's/\\(dq/"/g' -e 's/\\e/\\/g'
}

# A small tree that every example of the man pages finds something in:
# C sources, a Shift-JIS text with CR LF, a UTF-16 one below it, a UTF-8
# note and a log.
make_example_tree() {
  local tree=$1
  mkdir -p "$tree/src" "$tree/docs/old" "$tree/logs"
  printf '#include <stdio.h>\nint main(void) {\n  printf("hello\\n"); /* TODO */\n}\n' \
    >"$tree/src/main.c"
  printf '#include <stdio.h>\n/* FIXME: one day */\n' >"$tree/src/util.h"
  printf '設定ファイルの説明\r\n"Shift JIS" で書いたﾌｧｲﾙ\r\n' | iconv -t CP932 >"$tree/docs/guide.txt"
  printf '\xff\xfe' >"$tree/docs/old/memo.txt"
  printf '設定の控え\n' | iconv -t UTF-16LE >>"$tree/docs/old/memo.txt"
  printf 'ABC abc ＡＢＣ\n' >"$tree/notes.txt"
  printf 'ERROR disk full\nok\n' >"$tree/logs/app.log"
}

# Each man page has its sections in their order, this version, every option
# of --help and eight examples or more, the same in both; each example,
# run by the package's kestrine-grep in the example tree, prints something,
# says nothing on standard error and exits 0: check_man_pages UNPACKED VERSION
check_man_pages() {
  local unpacked=$1 version=$2
  local english="$unpacked/usr/share/man/man1/kestrine-grep.1.gz"
  local japanese="$unpacked/usr/share/man/ja/man1/kestrine-grep.1.gz"
  local options status=0
  options=$(LC_ALL=C.UTF-8 "$unpacked/usr/bin/kestrine-grep" --help |
    grep -o -E '(^|[ ,])--?[a-zA-Z][a-z-]*' | sed 's/^[ ,]*//' | sort -u)
  [ -n "$options" ] || { echo "--help names no options" >&2; return 1; }
  check_man_page "$english" "$version" "$options" "${MAN_SECTIONS_EN[@]}" || status=1
  check_man_page "$japanese" "$version" "$options" "${MAN_SECTIONS_JA[@]}" || status=1
  [ "$(man_examples "$english")" = "$(man_examples "$japanese")" ] ||
    { echo "the examples of the Japanese man page are not the English ones" >&2; status=1; }
  run_examples "$unpacked" "man page" < <(man_examples "$english") || status=1
  return $status
}

# Runs each command that standard input holds, one a line, with the
# package's kestrine-grep in the example tree and its own standard input
# empty (an example reads a pipe of its own, or names its LOCATIONs); each
# must print something, say nothing on standard error and exit 0:
# run_examples UNPACKED WHERE
run_examples() {
  local unpacked=$1 where=$2 tree example printed status=0 count=0
  tree=$(mktemp -d)
  make_example_tree "$tree"
  while IFS= read -r example; do
    count=$((count + 1))
    printed=$(cd "$tree" && PATH="$unpacked/usr/bin:$PATH" LC_ALL=C.UTF-8 bash -c "$example" \
      </dev/null 2>"$tree.err") &&
      [ -n "$printed" ] && [ ! -s "$tree.err" ] ||
      { echo "an example of the $where failed: $example" >&2; cat "$tree.err" >&2; status=1; }
  done
  rm -rf "$tree" "$tree.err"
  [ $count -gt 0 ] || { echo "the $where has no examples" >&2; return 1; }
  return $status
}

# One man page: check_man_page PAGE.gz VERSION OPTIONS SECTION...
check_man_page() {
  local page=$1 version=$2 options=$3
  shift 3
  local text sections wanted option
  text=$(zcat "$page")
  sections=$(sed -n 's/^\.SH "\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' <<<"$text" | tr '\n' '|')
  wanted=$(printf '%s|' "$@")
  [ "$sections" = "$wanted" ] || { echo "$page has the sections $sections" >&2; return 1; }
  grep -q "^\.TH .*\"kestrine\\\\-grep $version\"" <<<"$text" ||
    { echo "$page does not name version $version" >&2; return 1; }
  ! grep -q '@[A-Z_]*@' <<<"$text" || { echo "$page holds a placeholder" >&2; return 1; }
  local described
  described=$(awk '/^\.SH/ { inside = ($0 ~ /^\.SH "?(OPTIONS|オプション)"?$/) } inside' <<<"$text" |
    sed 's/\\-/-/g')
  for option in $options; do
    grep -q -E "(^|[^a-z-])$option([^a-z-]|\$)" <<<"$described" ||
      { echo "$page does not describe $option under OPTIONS" >&2; return 1; }
  done
  [ "$(man_examples "$page" | wc -l)" -ge 8 ] || { echo "$page has fewer than 8 examples" >&2; return 1; }
}

# The words that the bash completion of FILE offers for the words given,
# the last being the one completed; "--format=x" is "--format" "=" "x", as
# bash splits it: bash_completes FILE WORD...
bash_completes() {
  local file=$1
  shift
  bash -c 'source /usr/share/bash-completion/bash_completion
    source "$1"
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$(printf "%s " "$@" | sed "s/ = /=/g; s/ =\$/=/; s/ $//")
    COMP_POINT=${#COMP_LINE}
    _kestrine_grep
    [ ${#COMPREPLY[@]} -eq 0 ] || printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' \
    _ "$file" "$@" 2>/dev/null
}

# The completions of fish for a command line: fish_completes FILE LINE
fish_completes() {
  fish -c 'source $argv[1]; complete -C$argv[2]' "$1" "$2" | cut -f 1 | sort | tr '\n' ' '
}

# The completions for bash, zsh and fish lie where each shell looks, name
# every option of --help, and those of bash and fish complete options,
# the values of options and, after the search strings, files; zsh's is
# only read (it completes in a terminal alone): check_completions UNPACKED
check_completions() {
  local unpacked=$1
  local bash_file="$unpacked/usr/share/bash-completion/completions/kestrine-grep"
  local zsh_file="$unpacked/usr/share/zsh/vendor-completions/_kestrine-grep"
  local fish_file="$unpacked/usr/share/fish/vendor_completions.d/kestrine-grep.fish"
  local options file option
  options=$(LC_ALL=C.UTF-8 "$unpacked/usr/bin/kestrine-grep" --help |
    grep -o -E '(^|[ ,])--?[a-zA-Z][a-z-]*' | sed 's/^[ ,]*//' | sort -u)
  for file in "$bash_file" "$zsh_file" "$fish_file"; do
    [ -f "$file" ] || { echo "the package lacks $file" >&2; return 1; }
    for option in $options; do
      case $file in
        *.fish) grep -q -E -- "-(s ${option#-}|l ${option#--})( |\$)" "$file" ;;
        *) grep -q -E -- "(^|[^a-z-])$option([^a-z-]|\$)" "$file" ;;
      esac || { echo "${file##*/} does not complete $option" >&2; return 1; }
    done
  done
  zsh -n "$zsh_file" || { echo "_kestrine-grep is no zsh script" >&2; return 1; }
  local tree got
  tree=$(mktemp -d)
  touch "$tree/memo.txt"
  # Each case is what is offered, "|", and the line up to the cursor.
  local case words
  for case in "--file-encoding= --files-with-matches --files-without-match --fixed-strings --format= |kestrine-grep --f" \
              "grep hits |kestrine-grep --format = " "auto sjis |kestrine-grep -E " \
              "always auto never |kestrine-grep --color = " "|kestrine-grep " \
              "memo.txt |kestrine-grep 設定 m" "|kestrine-grep -g m" "|kestrine-grep -m m" \
              "memo.txt |kestrine-grep -g *.txt 設定 m" "memo.txt |kestrine-grep -e 設定 m" \
              "memo.txt |kestrine-grep -rne 設定 m"; do
    read -ra words <<<"${case#*|}"
    [[ $case == *" " ]] && words+=("")
    got=$(cd "$tree" && bash_completes "$bash_file" "${words[@]}")
    [ "$got" = "${case%%|*}" ] ||
      { echo "bash completes '${case#*|}' with '$got'" >&2; rm -rf "$tree"; return 1; }
  done
  for case in "--file-encoding --files-with-matches --files-without-match --fixed-strings --format |kestrine-grep --f" \
              "--format=grep --format=hits |kestrine-grep --format=" "auto sjis |kestrine-grep -E "; do
    got=$(fish_completes "$fish_file" "${case#*|}")
    [ "$got" = "${case%%|*}" ] ||
      { echo "fish completes '${case#*|}' with '$got'" >&2; rm -rf "$tree"; return 1; }
  done
  rm -rf "$tree"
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
  # readelf speaks the locale's language, which hardening-check cannot read:
  # after the Windows tier that is Japanese.
  LC_ALL=C readelf -n "$(gcc -print-file-name=Scrt1.o)" | grep -q 'x86 feature: IBT' ||
    options+=(--nocfprotection)
  LC_ALL=C hardening-check "${options[@]}" "$program" >/dev/null ||
    { LC_ALL=C hardening-check "${options[@]}" "$program" >&2; return 1; }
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
  release_check check_man_pages "$work/deb" "$version" || status=1
  release_check check_completions "$work/deb" || status=1
  release_check check_package_readme "$work/deb" || status=1
  release_check check_copyright "$work/deb" || status=1
  release_check check_lintian "$dist/$deb" || status=1
  release_check check_hardening "$work/deb/usr/bin/kestrine-grep" || status=1
  release_check check_sums "$dist" "$zip" "$deb" || status=1
  release_check check_reproducible "$suffix" "$dist" "$work/again" "$zip" "$deb" SHA256SUMS ||
    status=1
  rm -rf "$work"
  return $status
}
