# Shared by scripts/play and scripts/test: Debian packages and the CMake configure/build steps.
# Sourced, not run.

IRONFLAG_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# What building and running the game needs (scripts/play), what the tests need on top (test and
# benchmark libraries, a display, a window manager for real full screen, a sound server for
# capture, the Debian package tools and Debian's package checker lintian, the validators of the
# desktop entry and the metainfo, python3 for the soak scripts, and ImageMagick to draw players'
# levels in other BMP flavours),
# and the fuzzers' compiler (scripts/test and scripts/fuzz).
IRONFLAG_BUILD_PACKAGES=(cmake ninja-build g++ libsdl2-dev libopenal-dev libgl-dev
  libfreetype-dev fonts-dejavu-core)
IRONFLAG_TEST_PACKAGES=(libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils openbox
  pulseaudio pulseaudio-utils dpkg-dev file lintian desktop-file-utils appstream python3
  imagemagick)
IRONFLAG_FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
# The Windows build (scripts/windows) and its tests under Wine: the MinGW-w64 compilers, the
# tools to fetch and unpack SDL2's source package, zip, python3 for the icon, Wine.
IRONFLAG_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix mingw-w64-tools dpkg-dev zip python3 wine
  wine64)
# The browser build (scripts/web) and its tests: Debian's emscripten (with the acorn module its
# optimiser loads), dpkg-dev to unpack SDL2's source package, and Chromium with Node and npm
# for the tests that drive it.
IRONFLAG_WEB_PACKAGES=(emscripten node-acorn dpkg-dev)
IRONFLAG_WEB_TEST_PACKAGES=(chromium nodejs)

# Installs those of the given packages that dpkg does not list as installed: as root, or through
# sudo when it needs no password; otherwise names what is missing and goes on.
install_missing_packages() {
  local missing=() package status
  for package in "$@"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [[ $status == installed ]] || missing+=("$package")
  done
  ((${#missing[@]} == 0)) && return 0
  local sudo=()
  if ((EUID != 0)); then
    if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
      sudo=(sudo -n)
    else
      echo "note: not root and no password-less sudo; please install: ${missing[*]}" >&2
      return 0
    fi
  fi
  echo "== installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q </dev/null
  "${sudo[@]}" apt-get install -y -q "${missing[@]}" </dev/null
}

# configure_and_build BUILD_DIR [CMAKE_OPTION...] [-- TARGET...]: every target when none is named.
configure_and_build() {
  local dir=$1 options=() targets=()
  shift
  while (($# > 0)) && [[ $1 != -- ]]; do
    options+=("$1")
    shift
  done
  (($# > 0)) && shift
  targets=("$@")
  cmake -S "$IRONFLAG_ROOT" -B "$dir" -G Ninja "${options[@]}" >/dev/null
  ninja -C "$dir" "${targets[@]}"
}

# Starts a private Xvfb when DISPLAY is unset and exports its DISPLAY; sets xvfb_pid (empty when
# a display was there already). The caller stops it: kill "$xvfb_pid".
start_xvfb_if_no_display() {
  xvfb_pid=
  [[ -n ${DISPLAY:-} ]] && return 0
  local display_file
  display_file=$(mktemp)
  # Xvfb picks a free display itself and writes its number to fd 3.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -r -nolisten tcp 3>"$display_file" \
    >/dev/null 2>&1 </dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s $display_file ]] && break
    sleep 0.1
  done
  if [[ ! -s $display_file ]]; then
    echo "Xvfb did not start" >&2
    rm -f "$display_file"
    return 1
  fi
  export DISPLAY=":$(head -n1 "$display_file")"
  rm -f "$display_file"
}
