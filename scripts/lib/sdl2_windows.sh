# SDL2 for 64-bit Windows, built with MinGW-w64 from the distribution's own source package and
# kept in a cache outside the clone, one folder per SDL2 version. Sourced, not run; needs
# common.sh and sdl2_source.sh sourced first.

IRONFLAG_SDL2_VERSION=2.26.5
IRONFLAG_CACHE=${IRONFLAG_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ironflag}

# sdl2_windows_prefix: the folder the built SDL2 is installed in (bin/SDL2.dll, lib/cmake...).
sdl2_windows_prefix() {
  echo "$IRONFLAG_CACHE/sdl2-$IRONFLAG_SDL2_VERSION-mingw64"
}

# build_sdl2_windows: builds and installs SDL2 into sdl2_windows_prefix unless a complete build
# is there already (the stamp is written last). The source is fetched into a temporary folder
# removed afterwards.
build_sdl2_windows() {
  local prefix work status=0
  prefix=$(sdl2_windows_prefix)
  [[ -f $prefix/.complete ]] && return 0
  echo "== SDL2 $IRONFLAG_SDL2_VERSION for Windows: building into $prefix"
  work=$(mktemp -d)
  _build_sdl2_windows_in "$work" "$prefix" || status=1
  rm -rf "$work"
  return "$status"
}

_build_sdl2_windows_in() {
  local work=$1 prefix=$2 source
  source=$(fetch_sdl2_source "$work/src") || return 1
  if ! grep -q "set(SDL_MICRO_VERSION ${IRONFLAG_SDL2_VERSION##*.})" "$source/CMakeLists.txt"; then
    echo "note: the source package's SDL2 is not $IRONFLAG_SDL2_VERSION" >&2
  fi
  rm -rf "$prefix"
  cmake -S "$source" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$IRONFLAG_ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF >"$work/configure.log" 2>&1 ||
    { tail -n 30 "$work/configure.log" >&2; return 1; }
  ninja -C "$work/build" >"$work/build.log" 2>&1 || { tail -n 30 "$work/build.log" >&2; return 1; }
  ninja -C "$work/build" install >/dev/null || return 1
  # The licence goes with the library into every zip.
  install -m 644 "$source/LICENSE.txt" "$prefix/LICENSE-SDL2.txt" || return 1
  touch "$prefix/.complete"
}
