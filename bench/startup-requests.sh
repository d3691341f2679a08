#!/bin/bash
# The start-up's calls into the Wine server, counted: the work of a start
# without the scheduling noise of its times. Every window, focus, paint,
# registry or display call of a Wine program is a request to the server (a
# round trip between two processes, 5 to 50 microseconds here); on Windows
# most of them are calls into the kernel of about a microsecond. Starts the
# panel (-simulate) and the floor program of bench/startup-cost.sh once each
# with the server tracing their requests, and counts those of the main
# thread: from its start to its window made visible, and from there to its
# first wait for a message (after the first paint; for the panel also after
# the tray icon it adds then). Prints both programs' counts and the ratios.
# The counts are the same from run to run within a few requests.
#   bench/startup-requests.sh
set -u -o pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root" || exit 1
# shellcheck source=tools/wine-env.sh
source tools/wine-env.sh

cmake --preset win >/dev/null || exit 1
cmake --build build/win -j "${ZEMI_JOBS:-2}" --target zemicpl zemi_startup_floor -- --quiet || exit 1

trace=$(mktemp)
clientErrors=$(mktemp)
trap 'zemi_wine_session_stop 2>/dev/null; rm -f "$trace" "$clientErrors"' EXIT

# One start on a fresh server, whose trace (its standard error) goes to
# $trace: "to_visible to_idle".
countRequests() {
  local windowClass=$1
  shift
  zemi_wine_session_start "$root/build/win/wineprefix" >/dev/null 2>"$trace" || return 1
  # (With its standard error on /dev/null the server traces nothing of it.)
  WINEDEBUG=-all,+server timeout 4 wine "$@" </dev/null >/dev/null 2>"$clientErrors"
  zemi_wine_session_stop 2>/dev/null
  # The main thread is the one that made the window of that class; its
  # requests are its call lines ("tid: name( ..."), replies are "name() = ".
  awk -v class="L\"$windowClass\"" '
    FNR == NR {
      if (tid == "" && $2 ~ /^create_window\(/ && index($0, "class=" class)) { tid = $1; want = 1 }
      else if (want && $1 == tid && $2 ~ /^create_window\(\)/ && match($0, /handle=[0-9a-f]+/)) {
        window = substr($0, RSTART + 7, RLENGTH - 7); want = 0
      }
      next
    }
    $1 != tid { next }
    $2 ~ /^[a-z_]+\($/ { ++requests }
    !visible && $2 == "set_window_pos(" && index($0, "handle=" window ",") &&
      $0 ~ /swp_flags=[0-9a-f]*[4-7c-f][0-9a-f],/ { visible = requests }
    visible && $2 == "get_message()" && $4 == "PENDING" { idle = requests; exit }
    END { print visible + 0, idle + 0 }
  ' "$trace" "$trace"
}

read -r panelVisible panelIdle < <(countRequests '{D2E79E7A-AA66-4f7c-B6A4-EFA3B66A605B}' \
  build/win/shell/zemicpl.exe -simulate)
read -r floorVisible floorIdle < <(countRequests ZemiStartupFloor build/win/bench/zemi_startup_floor.exe)
awk -v pv="${panelVisible:-0}" -v pi="${panelIdle:-0}" -v fv="${floorVisible:-0}" -v fi="${floorIdle:-0}" 'BEGIN {
  printf "requests of the main thread     panel    floor    ratio\n"
  printf "  to a visible window          %6d   %6d    %5.2f\n", pv, fv, (fv > 0 ? pv / fv : 0)
  printf "  to the first wait            %6d   %6d    %5.2f\n", pi, fi, (fi > 0 ? pi / fi : 0)
  exit (pv > 0 && fv > 0 && pi > 0 && fi > 0) ? 0 : 1
}'
