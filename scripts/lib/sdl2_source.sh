# Fetching SDL2's source from the distribution's own source package, for builds of other
# platforms (Windows, the browser) that have no Debian binary package of SDL2. Sourced, not run.

# fetch_sdl2_source DEST_DIR: unpacks `apt-get source libsdl2` into DEST_DIR (created when
# missing). The source entry it needs (deb-src for the mirror apt already uses) lives in a file
# of its own under /etc/apt/sources.list.d for the length of the call and is removed again
# whatever happens, the package lists refreshed after it. Needs root (or password-less sudo).
fetch_sdl2_source() {
  local dest=$1
  mkdir -p "$dest" || return 1
  (
    set -euo pipefail
    sudo=()
    if ((EUID != 0)); then
      sudo=(sudo -n)
    fi
    entry=/etc/apt/sources.list.d/ironflag-sdl2-source-$$.sources
    mirror=$(_sdl2_source_mirror)
    suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    # The entry goes whatever ends this subshell: success, failure or a signal.
    trap '"${sudo[@]}" rm -f "$entry"; _sdl2_source_apt_update "${sudo[@]}" || true' EXIT
    trap 'exit 1' INT TERM HUP
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n' \
      "$mirror" "$suite" /usr/share/keyrings/debian-archive-keyring.gpg |
      "${sudo[@]}" tee "$entry" >/dev/null
    _sdl2_source_apt_update "${sudo[@]}"
    cd "$dest"
    apt-get source -q libsdl2 </dev/null
  )
}

# The first Debian mirror apt's own sources name (deb822 or one-line form).
_sdl2_source_mirror() {
  local mirror
  mirror=$(grep -hE '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null |
    grep debian | grep -v security | awk '{print $2}' | head -n1)
  if [[ -z $mirror ]]; then
    mirror=$(grep -hE '^deb ' /etc/apt/sources.list 2>/dev/null | grep -v security |
      awk '{print $2}' | head -n1)
  fi
  echo "${mirror:-http://deb.debian.org/debian}"
}

# apt-get update, waiting for another apt that holds the lists' lock (up to ten minutes).
_sdl2_source_apt_update() {
  local try
  for try in $(seq 60); do
    "$@" apt-get update -q -o DPkg::Lock::Timeout=10 </dev/null >/dev/null && return 0
    sleep 10
  done
  return 1
}
