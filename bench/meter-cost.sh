#!/bin/bash
# What the open mixer windows cost: zemicpl.exe -simulate on Wine (build/win,
# its own Xvfb), the CPU of the panel's process and of the prefix's
# wineserver over N seconds with every mixer window of the demo open (two
# devices, four windows, meters at 50 Hz), against N seconds with them
# closed. Prints both as % of one core and their difference.
#   bench/meter-cost.sh [seconds]     default 60
set -u -o pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root" || exit 1
seconds=${1:-60}
# shellcheck source=tools/wine-env.sh
source tools/wine-env.sh

cmake --preset win >/dev/null || exit 1
cmake --build build/win -j "${ZEMI_JOBS:-2}" --target zemicpl zemi_open_mixers -- --quiet || exit 1
exe=build/win/shell/zemicpl.exe
tool=build/win/bench/zemi_open_mixers.exe

panel=
cleanup() {
  [[ -n $panel ]] && kill "$panel" 2>/dev/null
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
# CPU of the panel and of the wineserver over the next `seconds`, each in
# hundredths of a percent of one core.
measure() {
  local panelBefore serverBefore panelAfter serverAfter
  panelBefore=$(cpuTicks "$panelPid")
  serverBefore=$(cpuTicks "$serverPid")
  sleep "$seconds"
  panelAfter=$(cpuTicks "$panelPid")
  serverAfter=$(cpuTicks "$serverPid")
  echo $(((panelAfter - panelBefore) * 10000 / (seconds * ticks))) \
    $(((serverAfter - serverBefore) * 10000 / (seconds * ticks)))
}
percent() { printf '%d.%02d %%' $(($1 / 100)) $(($1 % 100)); }

read -r closedPanel closedServer < <(measure)
wine "$tool" </dev/null || { echo "the mixer windows did not open" >&2; exit 1; }
sleep 1
read -r openPanel openServer < <(measure)
wine "$tool" close </dev/null >/dev/null
wine "$exe" -exit </dev/null >/dev/null 2>&1

echo "CPU over $seconds s, % of one core:    panel      wineserver   both"
echo "  mixer windows closed:          $(percent "$closedPanel")   $(percent "$closedServer")   $(percent $((closedPanel + closedServer)))"
echo "  four mixer windows open:       $(percent "$openPanel")   $(percent "$openServer")   $(percent $((openPanel + openServer)))"
echo "  difference:                    $(percent $((openPanel - closedPanel)))   $(percent $((openServer - closedServer)))   $(percent $((openPanel + openServer - closedPanel - closedServer)))"
