#!/bin/bash
# Runs ctest in a Windows build tree (build/win, build/win-clang) on Wine:
# its own Xvfb, the tree's prefix (made if missing), the wineserver started
# and warmed up before ctest and stopped after, also on failure or Ctrl-C.
#   tools/wine-ctest.sh BUILD_DIR [ctest arguments...]
# Exits with ctest's status.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tools/wine-env.sh
source "$here/wine-env.sh"

if [[ $# -lt 1 || ! -f $1/CMakeCache.txt ]]; then
  echo "usage: tools/wine-ctest.sh BUILD_DIR [ctest arguments...] (a configured Windows build tree)" >&2
  exit 2
fi
buildDir=$(cd "$1" && pwd)
shift

prefix=$(sed -n 's/^ZEMI_WINEPREFIX:[A-Z]*=//p' "$buildDir/CMakeCache.txt")
if [[ -z $prefix ]]; then
  echo "wine-ctest.sh: $buildDir is not a Windows build tree" >&2
  exit 2
fi

trap zemi_wine_session_stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

zemi_wine_session_start "$prefix" || exit 1
ctest --test-dir "$buildDir" "$@"
