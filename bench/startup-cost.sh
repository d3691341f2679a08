#!/bin/bash
# Start-up and memory of the panel against a floor program that does what
# any common-controls program must (the v6 manifest, the controls
# initialised, one window with a tree view and a list view), on Wine
# (build/win, an Xvfb of its own), N starts of each, alternating: time to a
# visible window, for the panel also to a filled tree (the demo's ten items)
# and to the first paint of a filled tree (the panel's debug output says when
# its tree painted), and private (anonymous resident) memory 5 s after the
# start. Prints the medians and the ratios.
#   bench/startup-cost.sh [starts]     default 7
set -u -o pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root" || exit 1
starts=${1:-7}
# shellcheck source=tools/wine-env.sh
source tools/wine-env.sh

cmake --preset win >/dev/null || exit 1
cmake --build build/win -j "${ZEMI_JOBS:-2}" --target zemicpl zemi_startup_cost zemi_startup_floor -- --quiet || exit 1

trap zemi_wine_session_stop EXIT
zemi_wine_session_start "$root/build/win/wineprefix" || exit 1

panel=$(winepath -w "$root/build/win/shell/zemicpl.exe")
floor=$(winepath -w "$root/build/win/bench/zemi_startup_floor.exe")
tool=build/win/bench/zemi_startup_cost.exe

# One start: "visible_ms tree_ms paint_ms anon_kB".
measureStart() {
  local commandLine=$1 windowClass=$2 treeItems=$3 pattern=$4 output pid memory
  output=$(mktemp)
  wine "$tool" "$commandLine" "$windowClass" "$treeItems" 7000 </dev/null >"$output" 2>/dev/null &
  local toolPid=$!
  sleep 5
  pid=$(pgrep -n -f "$pattern")
  memory=$(awk '/^RssAnon:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
  wait "$toolPid"
  echo "$(cat "$output") ${memory:-0}"
  rm -f "$output"
}

median() { sort -n | awk '{ value[NR] = $1 } END { print (NR % 2) ? value[(NR + 1) / 2] : (value[NR / 2] + value[NR / 2 + 1]) / 2 }'; }

panelVisible=() panelTree=() panelPaint=() panelMemory=() floorVisible=() floorMemory=()
for ((i = 0; i < starts; i++)); do
  read -r visible tree paint memory < <(measureStart "\"$panel\" -simulate" '{D2E79E7A-AA66-4f7c-B6A4-EFA3B66A605B}' 10 'zemicpl\.exe -simulate')
  panelVisible+=("$visible") panelTree+=("$tree") panelPaint+=("$paint") panelMemory+=("$memory")
  read -r visible tree paint memory < <(measureStart "\"$floor\"" ZemiStartupFloor 0 'zemi_startup_floor\.exe')
  floorVisible+=("$visible") floorMemory+=("$memory")
done

pv=$(printf '%s\n' "${panelVisible[@]}" | median)
pt=$(printf '%s\n' "${panelTree[@]}" | median)
pp=$(printf '%s\n' "${panelPaint[@]}" | median)
pm=$(printf '%s\n' "${panelMemory[@]}" | median)
fv=$(printf '%s\n' "${floorVisible[@]}" | median)
fm=$(printf '%s\n' "${floorMemory[@]}" | median)
awk -v pv="$pv" -v pt="$pt" -v pp="$pp" -v pm="$pm" -v fv="$fv" -v fm="$fm" -v n="$starts" 'BEGIN {
  printf "medians of %d starts each      panel        floor    ratio\n", n
  printf "  to a visible window      %7.0f ms   %7.0f ms   %5.2f\n", pv, fv, (fv > 0 ? pv / fv : 0)
  printf "  to a filled tree         %7.0f ms   %7.0f ms   %5.2f\n", pt, fv, (fv > 0 ? pt / fv : 0)
  printf "  to a filled tree painted %7.0f ms   %7.0f ms   %5.2f\n", pp, fv, (fv > 0 ? pp / fv : 0)
  printf "  private memory after 5 s %7.1f MB   %7.1f MB   %5.2f\n", pm / 1024, fm / 1024, (fm > 0 ? pm / fm : 0)
}'
