# SDL2 for the browser, built with Debian's emscripten from Debian's own libsdl2 source package
# and kept outside the clone, one folder per version, so that a second build (or a second clone
# on the same machine) takes minutes less. Sourced, not run; needs sdl2_source.sh.

IRONFLAG_WEB_SDL2_VERSION=2.26.5
ironflag_cache_dir() {
  echo "${IRONFLAG_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ironflag}"
}

# web_sdl2_prefix: where the built SDL2 is installed (its lib/cmake/SDL2 is what CMake finds).
web_sdl2_prefix() {
  echo "$(ironflag_cache_dir)/sdl2-$IRONFLAG_WEB_SDL2_VERSION-emscripten"
}

# ensure_web_sdl2: builds and installs SDL2 for emscripten into web_sdl2_prefix unless it is there.
# The install lands in a temporary folder first and is renamed into place when complete, so an
# interrupted build never leaves a prefix that looks finished.
ensure_web_sdl2() {
  local prefix
  prefix=$(web_sdl2_prefix)
  [[ -f $prefix/lib/libSDL2.a && -f $prefix/.complete ]] && return 0
  local work
  mkdir -p "$(ironflag_cache_dir)"
  work=$(mktemp -d "$(ironflag_cache_dir)/sdl2-build.XXXXXX")
  echo "== building SDL2 $IRONFLAG_WEB_SDL2_VERSION for the browser (once; cached in $prefix)"
  local source
  if ! source=$(fetch_sdl2_source "$work/source"); then
    rm -rf "$work"
    return 1
  fi
  if ! grep -q "SDL_MAJOR_VERSION *${IRONFLAG_WEB_SDL2_VERSION%%.*}$" "$source/include/SDL_version.h" ||
    ! grep -q "SDL_PATCHLEVEL *${IRONFLAG_WEB_SDL2_VERSION##*.}$" "$source/include/SDL_version.h"; then
    echo "note: the distribution's SDL2 source is not $IRONFLAG_WEB_SDL2_VERSION; building it anyway" >&2
  fi
  # Configured for its final prefix and installed under a staging root (DESTDIR).
  local staging=$work/install$prefix
  if ! (emcmake cmake -S "$source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_THREADS=OFF >"$work/configure.log" 2>&1 &&
    DESTDIR=$work/install ninja -C "$work/build" install >"$work/build.log" 2>&1); then
    echo "SDL2 for the browser did not build; the logs are in $work" >&2
    return 1
  fi
  touch "$staging/.complete"
  rm -rf "$prefix"
  mv "$staging" "$prefix"
  rm -rf "$work"
}
