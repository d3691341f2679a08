# shellcheck shell=bash
# The Debian packages that ./test and ./run need, and their installation.
# Source this file, then:
#   zemi_packages_install_missing   installs whichever of ZEMI_PACKAGES is
#                                   missing (apt-get update first), as root or
#                                   through sudo -n; does nothing when all are
#                                   there; returns non-zero if it could not

ZEMI_PACKAGES=(
  g++ cmake ninja-build googletest libgtest-dev libgmock-dev libbenchmark-dev
  g++-mingw-w64-x86-64-posix mingw-w64-tools clang lld libclang-rt-14-dev
  wine64 wine fonts-wine xvfb x11-utils fonts-wqy-microhei imagemagick xdotool nsis
)

zemi_packages_install_missing() {
  local missing=() package
  for package in "${ZEMI_PACKAGES[@]}"; do
    if [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) != installed ]]; then
      missing+=("$package")
    fi
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  echo "== Installing ${missing[*]}"
  local sudo=()
  if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
      echo "Missing packages and not root: apt-get install ${missing[*]}" >&2
      return 1
    fi
    sudo=(sudo -n)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update </dev/null && "${sudo[@]}" apt-get install -y "${missing[@]}" </dev/null
}
