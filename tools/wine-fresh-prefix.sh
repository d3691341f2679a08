#!/bin/bash
# Runs one Windows program on Wine in a prefix made fresh for it: for tests
# that change the machine (install, uninstall), so they neither see nor leave
# anything in the build tree's prefix. Needs DISPLAY (tools/wine-ctest.sh
# gives one). The prefix is removed after a run that passed and kept for a
# look after one that failed; each run makes it anew (about 20 s).
#   tools/wine-fresh-prefix.sh PREFIX PROGRAM [ARGUMENTS...]
# Exits with the program's status.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tools/wine-env.sh
source "$here/wine-env.sh"

if [[ $# -lt 2 ]]; then
  echo "usage: tools/wine-fresh-prefix.sh PREFIX PROGRAM [ARGUMENTS...]" >&2
  exit 2
fi
zemi_wine_env "$1"
shift

trap zemi_wine_server_stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# Without its marker the prefix counts as half-made: it is removed and made
# again.
rm -f "$(zemi_wine_ready_marker)"
zemi_wine_prefix_ensure || { echo "wine-fresh-prefix.sh: could not make the Wine prefix $WINEPREFIX" >&2; exit 1; }
zemi_wine_server_start || exit 1
wine "$@"
status=$?
zemi_wine_server_stop
if [[ $status -eq 0 ]]; then
  rm -rf "$WINEPREFIX" "$WINEPREFIX.lock"
fi
exit $status
