#!/usr/bin/env bash
# fetch_sdl2_source leaves apt's sources as it found them when the fetch fails: the download step
# is made to fail (a stand-in for a lost network: an apt-get wrapper that refuses "source" and
# passes everything else to the real apt-get), and the deb-src entry must be there during the
# fetch and gone after it. Needs root (or password-less sudo) and the Debian mirror; skipped
# (status 77) without them.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/lib/sdl2_source.sh"

if ((EUID != 0)) && ! sudo -n true 2>/dev/null; then
  echo "skipped: needs root or password-less sudo"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/apt-get" <<WRAPPER
#!/usr/bin/env bash
for argument in "\$@"; do
  if [[ \$argument == source ]]; then
    cat /etc/apt/sources.list.d/ironflag-sdl2-source-*.sources >"$work/entry-during-fetch" 2>/dev/null
    echo "E: download refused by the test" >&2
    exit 100
  fi
done
exec /usr/bin/apt-get "\$@"
WRAPPER
chmod +x "$work/bin/apt-get"

before=$(ls /etc/apt/sources.list.d/)
status=0
PATH="$work/bin:$PATH" fetch_sdl2_source "$work/dest" >/dev/null 2>"$work/err" || status=$?
after=$(ls /etc/apt/sources.list.d/)

failed=0
if ((status == 0)); then
  echo "FAIL: the fetch reported success although the download failed"
  failed=1
fi
if ! grep -q '^Types: deb-src$' "$work/entry-during-fetch" 2>/dev/null; then
  echo "FAIL: no deb-src entry while the source was fetched"
  failed=1
fi
if [[ $before != "$after" ]]; then
  echo "FAIL: apt's sources changed: before [$before], after [$after]"
  failed=1
fi
if ! grep -q 'fetch_sdl2_source: fetching' "$work/err"; then
  echo "FAIL: no line saying the fetch failed:"
  cat "$work/err"
  failed=1
fi
((failed == 0)) && echo "1 passed, 0 failed"
exit "$failed"
