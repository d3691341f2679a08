# shellcheck shell=bash
# A private X display for tests and screenshots. Source this file, then:
#   zemi_xvfb_start [WxHxDepth]   starts Xvfb on a free display number (Xvfb
#                                 picks it itself, so parallel users never
#                                 collide), waits until it accepts clients,
#                                 exports DISPLAY and sets ZEMI_XVFB_PID
#   zemi_xvfb_stop                stops the Xvfb started here, if any
# The default screen matches the Wine virtual desktop (1280x960).

zemi_xvfb_start() {
  local screen=${1:-1280x960x24}
  local numberFile
  numberFile=$(mktemp) || return 1
  # -displayfd: Xvfb takes the first free display number and writes it once
  # it is ready to accept connections.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$numberFile" </dev/null >/dev/null 2>&1 &
  ZEMI_XVFB_PID=$!
  local tries
  for ((tries = 0; tries < 200; tries++)); do
    if [[ -s $numberFile ]]; then
      DISPLAY=":$(tr -dc 0-9 <"$numberFile")"
      export DISPLAY
      rm -f "$numberFile"
      return 0
    fi
    if ! kill -0 "$ZEMI_XVFB_PID" 2>/dev/null; then
      break
    fi
    sleep 0.05
  done
  rm -f "$numberFile"
  echo "xvfb.sh: Xvfb did not start" >&2
  zemi_xvfb_stop
  return 1
}

zemi_xvfb_stop() {
  if [[ -n ${ZEMI_XVFB_PID:-} ]]; then
    kill "$ZEMI_XVFB_PID" 2>/dev/null
    wait "$ZEMI_XVFB_PID" 2>/dev/null
    ZEMI_XVFB_PID=
  fi
  return 0
}
