#!/bin/bash
# What the open mixer windows cost, beside a floor program in the same run
# and the same Xvfb: zemicpl.exe -simulate on Wine (build/win, its own Xvfb),
# the CPU of the panel's process and of the prefix's wineserver over N
# seconds with the mixer windows closed and with every mixer window of the
# demo open (two devices, four windows, meters at 50 Hz); then the floor
# (bench/MeterFloor.cpp: 40 meters in four windows at 50 Hz, drawn the
# cheapest way) with its wineserver over N seconds. Prints each as % of one
# core, the ratio of panel to floor, and the meter updates per second each
# reached (a meter that falls behind 50 Hz is a failure, not a saving).
# Last, bench/LargeMixer.cpp: the time to open the demo's mixer window and
# the largest the driver allows (18 source and 26 destination pins), per
# connection cell, and that window's cost over N seconds.
#   bench/meter-cost.sh [seconds]     default 60
set -u -o pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root" || exit 1
seconds=${1:-60}
# shellcheck source=tools/wine-env.sh
source tools/wine-env.sh

cmake --preset win >/dev/null || exit 1
cmake --build build/win -j "${ZEMI_JOBS:-2}" --target zemicpl zemi_open_mixers zemi_meter_floor zemi_large_mixer -- --quiet || exit 1
exe=build/win/shell/zemicpl.exe
tool=build/win/bench/zemi_open_mixers.exe
floor=build/win/bench/zemi_meter_floor.exe
large=build/win/bench/zemi_large_mixer.exe
floorOut=$(mktemp) || exit 1
largeOut=$(mktemp) || exit 1

panel=
job=
cleanup() {
  [[ -n $panel ]] && kill "$panel" 2>/dev/null
  [[ -n $job ]] && kill "$job" 2>/dev/null
  rm -f "$floorOut" "$largeOut"
  zemi_wine_session_stop
}
trap cleanup EXIT
zemi_wine_session_start "$root/build/win/wineprefix" || exit 1

wine "$exe" -simulate </dev/null >/dev/null 2>&1 &
panel=$!
sleep 5
# The Linux processes: the panel, and the wineserver of this prefix.
panelPid=$(pgrep -n -f 'zemicpl\.exe -simulate') || { echo "the panel did not start" >&2; exit 1; }
serverPid=
for pid in $(pgrep -f '(^|/)wineserver(64)?( |$)'); do
  if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then serverPid=$pid; fi
done
ticks=$(getconf CLK_TCK)

cpuTicks() {
  local total=0 pid
  for pid in "$@"; do
    [[ -n $pid && -r /proc/$pid/stat ]] || continue
    total=$((total + $(awk '{ print $14 + $15 }' "/proc/$pid/stat")))
  done
  echo "$total"
}
# CPU of a process and of the wineserver over the next `seconds`, each in
# hundredths of a percent of one core.
measure() {
  local before serverBefore after serverAfter
  before=$(cpuTicks "$1")
  serverBefore=$(cpuTicks "$serverPid")
  sleep "$seconds"
  after=$(cpuTicks "$1")
  serverAfter=$(cpuTicks "$serverPid")
  echo $(((after - before) * 10000 / (seconds * ticks))) \
    $(((serverAfter - serverBefore) * 10000 / (seconds * ticks)))
}
percent() { printf '%d.%02d %%' $(($1 / 100)) $(($1 % 100)); }

read -r closedPanel closedServer < <(measure "$panelPid")
wine "$tool" </dev/null || { echo "the mixer windows did not open" >&2; exit 1; }
sleep 1
# The tool's console output ends its lines with CR LF.
read -r updatesBefore meters < <(wine "$tool" updates </dev/null | tr -d '\r')
read -r openPanel openServer < <(measure "$panelPid")
read -r updatesAfter _ < <(wine "$tool" updates </dev/null | tr -d '\r')
wine "$tool" close </dev/null >/dev/null
wine "$exe" -exit </dev/null >/dev/null 2>&1
wait "$panel" 2>/dev/null
panel=

# The floor runs alone, with the same wineserver and desktop.
wine "$floor" $((seconds + 4)) </dev/null >"$floorOut" 2>&1 &
job=$!
sleep 2
floorPid=$(pgrep -n -f 'zemi_meter_floor\.exe') || { echo "the floor program did not start" >&2; exit 1; }
read -r floorOwn floorServer < <(measure "$floorPid")
wait "$job"
job=

# The largest mixer: its opens first, then its window polls.
wine "$large" $((seconds + 2)) </dev/null >"$largeOut" 2>&1 &
job=$!
for ((i = 0; i < 600; i++)); do
  [[ -s $largeOut ]] && break
  sleep 0.1
done
sleep 1
largePid=$(pgrep -n -f 'zemi_large_mixer\.exe') || { echo "the large mixer did not start" >&2; exit 1; }
read -r largeOwn largeServer < <(measure "$largePid")
wait "$job"
job=

panelBoth=$((openPanel + openServer))
floorBoth=$((floorOwn + floorServer))
echo "CPU over $seconds s, % of one core:    program    wineserver   both"
echo "  panel, mixer windows closed:   $(percent "$closedPanel")   $(percent "$closedServer")   $(percent $((closedPanel + closedServer)))"
echo "  panel, four mixers open:       $(percent "$openPanel")   $(percent "$openServer")   $(percent "$panelBoth")"
echo "  floor, 40 meters at 50 Hz:     $(percent "$floorOwn")   $(percent "$floorServer")   $(percent "$floorBoth")"
if ((floorBoth > 0)); then
  ratio=$((panelBoth * 100 / floorBoth))
  printf '  panel / floor:                 %d.%02d\n' $((ratio / 100)) $((ratio % 100))
fi
if ((meters > 0)); then
  rate=$(((updatesAfter - updatesBefore) * 10 / seconds))
  printf '  panel: meter updates per second: %d.%d (%d meters, %d per meter)\n' $((rate / 10)) $((rate % 10)) \
    "$meters" $((rate / 10 / meters))
fi
echo "  floor: $(tr -d '\r' <"$floorOut")"
echo "  largest mixer, one window:     $(percent "$largeOwn")   $(percent "$largeServer")   $(percent $((largeOwn + largeServer)))"
tr -d '\r' <"$largeOut" | sed 's/^/  /'
