#!/usr/bin/env bash
# The emulator of the cross-built programs, as ctest runs them and lists
# their test cases: the program under Wine, in the project's prefix with the
# Japanese locale (scripts/lib/wine.sh). The display is the caller's.
#
#   wine-emulator.sh [--prefix=DIR] PROGRAM [ARGS...]
#
# DIR is the prefix that the tree was configured for; without it the
# prefix is KESTRINE_WINEPREFIX's, or the default one. A test listing
# (--gtest_list_tests) comes with Unix line ends: CMake reads it line by
# line, and the CR that Wine hands on would stay in each name.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/wine.sh"

case ${1:-} in
  --prefix=*)
    KESTRINE_WINEPREFIX=${1#--prefix=}
    shift
    ;;
esac
wine_environment

for argument in "$@"; do
  if [ "$argument" = --gtest_list_tests ]; then
    wine "$@" | tr -d '\r'
    exit "${PIPESTATUS[0]}"
  fi
done
exec wine "$@"
