# shellcheck shell=bash
# The Wine environment of the tests (and of ./run): quiet, no Mono/Gecko
# prompts, no background device processes, one prefix per build tree.
# Source this file, then:
#   zemi_wine_env PREFIX       exports WINEPREFIX, WINEDEBUG, WINEDLLOVERRIDES
#   zemi_wine_prefix_ensure    makes the prefix if it is missing or was left
#                              half-made (about 20 s; needs DISPLAY); safe
#                              when several processes call it at once; with
#                              ZEMI_WINE_DPI set, its screen has that DPI
#   zemi_wine_server_start     starts the prefix's wineserver and makes one
#                              warm-up launch; call before ctest, else the
#                              background processes of the first launch hold
#                              ctest's output pipe and ctest waits for good
#   zemi_wine_server_stop      stops the prefix's wineserver and every Wine
#                              process of the prefix
#   zemi_wine_session_start PREFIX
#                              all of it on a private display: Xvfb (see
#                              xvfb.sh), the environment, the prefix and its
#                              wineserver; prints what failed
#   zemi_wine_session_stop     the wineserver and the Xvfb stopped again

# shellcheck source=tools/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

zemi_wine_env() {
  export WINEPREFIX=$1
  # ZEMI_WINEDEBUG=warn+heap makes Wine fill and check freed heap blocks, so a
  # read through a freed object fails at once.
  export WINEDEBUG=${ZEMI_WINEDEBUG:--all}
  # winemenubuilder would copy every Start menu shortcut and its icons into
  # the Linux user's desktop menus (the installer test makes one).
  export WINEDLLOVERRIDES="mscoree,mshtml=;winebus.sys,wineusb.sys,winehid.sys,winemenubuilder.exe=d"
  export WINEARCH=win64
}

# A marker written last: a prefix without it is incomplete and made again.
zemi_wine_ready_marker() {
  echo "$WINEPREFIX/.zemi-prefix-ready"
}

zemi_wine_prefix_ensure() {
  if [[ -z ${WINEPREFIX:-} ]]; then
    echo "wine-env.sh: call zemi_wine_env first" >&2
    return 1
  fi
  [[ -f $(zemi_wine_ready_marker) ]] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")" || return 1
  (
    flock 9 || exit 1
    [[ -f $(zemi_wine_ready_marker) ]] && exit 0
    echo "Making the Wine prefix $WINEPREFIX"
    wineserver -k 2>/dev/null
    rm -rf "$WINEPREFIX"
    wineboot -i </dev/null >/dev/null 2>&1 || exit 1
    # A virtual desktop by default: title bars, a taskbar and a tray, and
    # windows that close at once (under bare Xvfb each costs 2 s).
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f </dev/null >/dev/null 2>&1 || exit 1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x960 /f </dev/null >/dev/null 2>&1 || exit 1
    # Chinese captions: Tahoma falls back to WenQuanYi Micro Hei.
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
      /v Tahoma /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f </dev/null >/dev/null 2>&1 || exit 1
    if [[ -n ${ZEMI_WINE_DPI:-} ]]; then
      wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$ZEMI_WINE_DPI" /f \
        </dev/null >/dev/null 2>&1 || exit 1
    fi
    # Caption buttons draw from Marlett, which the prefix lacks.
    cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/" || exit 1
    wineserver -w
    touch "$(zemi_wine_ready_marker)"
  ) 9>"$WINEPREFIX.lock"
}

zemi_wine_server_start() {
  wineserver -p || return 1
  wine cmd /c exit </dev/null >/dev/null 2>&1
  return 0
}

zemi_wine_server_stop() {
  [[ -d ${WINEPREFIX:-} ]] || return 0
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  return 0
}

zemi_wine_session_start() {
  zemi_xvfb_start || return 1
  zemi_wine_env "$1"
  zemi_wine_prefix_ensure || { echo "wine-env.sh: could not make the Wine prefix $1" >&2; return 1; }
  zemi_wine_server_start || { echo "wine-env.sh: could not start the wineserver" >&2; return 1; }
}

zemi_wine_session_stop() {
  zemi_wine_server_stop
  # The scaled prefixes that tests started (see cmake/WineRun.sh.in).
  local base=${WINEPREFIX:-} scaled
  for scaled in "$base"-dpi*; do
    [[ -d $scaled && ! $scaled == *.lock ]] || continue
    WINEPREFIX=$scaled zemi_wine_server_stop
  done
  zemi_xvfb_stop
}
