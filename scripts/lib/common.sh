# Shared by the project's scripts: paths, messages and the package set.

KESTRINE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

say() { printf '==> %s\n' "$*" >&2; }
die() { printf 'error: %s\n' "$*" >&2; exit 1; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Debian packages that building, running, testing and releasing need.
KESTRINE_PACKAGES=(
  cmake g++ make googletest libgtest-dev libbenchmark-dev clang-format
  g++-mingw-w64-x86-64 mingw-w64-tools binutils-mingw-w64-x86-64
  wine wine64 xvfb xauth xdotool imagemagick
  locales fonts-ipafont-gothic fonts-vlgothic fonts-wine
  dpkg-dev file zip unzip lintian devscripts bash-completion zsh fish python3
)

# Installs what is missing of the packages given; quiet when all are there.
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

# Generates the ja_JP.UTF-8 locale that gives Wine the code page 932.
ensure_japanese_locale() {
  locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$' && return 0
  say "generating the ja_JP.UTF-8 locale"
  if ! grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'ja_JP.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  fi
  as_root locale-gen >/dev/null
}

ensure_dependencies() {
  ensure_packages "${KESTRINE_PACKAGES[@]}"
  ensure_japanese_locale
}

# The project's version, as a configured tree has it: project_version DIR
project_version() {
  sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$KESTRINE_ROOT/$1/CMakeCache.txt"
}

# Configures and builds one tree: build_tree DIR [CMAKE ARGS...]
build_tree() {
  local dir=$1
  shift
  cmake -S "$KESTRINE_ROOT" -B "$KESTRINE_ROOT/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$KESTRINE_ROOT/$dir" -j "$JOBS" -- --no-print-directory >/dev/null
}

WINDOWS_TOOLCHAIN="$KESTRINE_ROOT/cmake/mingw-w64-x86_64.cmake"
