# fetch_sdl2_source DEST_DIR: unpacks Debian's own source package of SDL2 (libsdl2) into DEST_DIR
# and prints the unpacked folder's path on standard output. Builds of SDL2 for other targets (the
# browser, Windows) start from it, so that the game uses the distribution's SDL2 there too.
#
# apt fetches sources only from deb-src entries, which a machine usually lacks: the function adds
# one for the mirror apt already installs from, refreshes the lists, fetches, and removes the entry
# again (and refreshes once more) whatever happens, so the machine's sources are left as they were.
# Needs root or password-less sudo; dpkg-source (dpkg-dev) unpacks the package. Sourced, not run.

# The first Debian mirror and suite apt installs from, as "URI SUITE": from a deb822 .sources
# stanza or a one-line entry. Security and update suites are skipped: the source comes from the
# release itself.
sdl2_source_mirror() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -r $file ]] || continue
    awk '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && uri != "" && suite != "") { print uri, suite; found = 1; exit }
        types = uri = suite = ""
      }
      /^[ \t]*$/ { flush(); next }
      /^[ \t]*#/ { next }
      tolower($1) == "types:" { types = $0; sub(/^[^:]*:[ \t]*/, "", types) }
      tolower($1) == "uris:" { uri = $2 }
      tolower($1) == "suites:" {
        for (i = 2; i <= NF; i++) if ($i !~ /-(security|updates|backports)$/ && $i !~ /\//) { suite = $i; break }
      }
      tolower($1) == "enabled:" && tolower($2) == "no" { types = "" }
      END { if (!found) flush() }
    ' "$file" | head -n1 | grep . && return 0
  done
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    awk '$1 == "deb" {
           i = 2
           if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
           if ($(i + 1) !~ /-(security|updates|backports)$/ && $(i + 1) !~ /\//) { print $i, $(i + 1); exit }
         }' | grep .
}

fetch_sdl2_source() {
  local dest=$1
  if [[ -z $dest ]]; then
    echo "fetch_sdl2_source: no destination folder given" >&2
    return 2
  fi
  local sudo=()
  if ((EUID != 0)); then
    if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
      sudo=(sudo -n)
    else
      echo "fetch_sdl2_source: needs root or password-less sudo to add a deb-src entry" >&2
      return 1
    fi
  fi
  local mirror
  if ! mirror=$(sdl2_source_mirror); then
    echo "fetch_sdl2_source: no Debian mirror found in apt's sources" >&2
    return 1
  fi
  local uri=${mirror% *} suite=${mirror#* }
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  local entry=/etc/apt/sources.list.d/ironflag-sdl2-source-$$.sources
  mkdir -p "$dest"
  # A subshell, so that the trap removes the entry on every way out (an error, a signal) without
  # replacing the caller's own traps. Each step checks its own status: errexit does not hold in a
  # subshell whose status the caller tests.
  local status=0
  (
    remove_entry() {
      "${sudo[@]}" rm -f "$entry"
      "${sudo[@]}" apt-get update -q -o DPkg::Lock::Timeout=600 </dev/null >&2 || true
    }
    trap remove_entry EXIT
    trap 'exit 130' INT TERM HUP
    {
      echo "Types: deb-src"
      echo "URIs: $uri"
      echo "Suites: $suite"
      echo "Components: main"
      if [[ -r $keyring ]]; then echo "Signed-By: $keyring"; fi
    } | "${sudo[@]}" tee "$entry" >/dev/null || exit 1
    "${sudo[@]}" apt-get update -q -o DPkg::Lock::Timeout=600 </dev/null >&2 || exit 1
    cd "$dest" || exit 1
    apt-get source -q libsdl2 </dev/null >&2 || exit 1
  ) || status=$?
  if ((status != 0)); then
    echo "fetch_sdl2_source: fetching Debian's libsdl2 source failed" >&2
    return 1
  fi
  local folder
  folder=$(find "$dest" -mindepth 1 -maxdepth 1 -type d -name 'libsdl2-*' | sort | tail -n1)
  if [[ -z $folder || ! -f $folder/CMakeLists.txt ]]; then
    echo "fetch_sdl2_source: apt-get source left no SDL2 source folder in $dest" >&2
    return 1
  fi
  echo "$folder"
}
