#!/usr/bin/env bash
# cpack -G DEB: the package's name, fields and dependencies (read from the executables), the
# games folders, the copyright file and the changelog, and nothing else; unpacked, its desktop
# command starts the game, whose window carries the class the desktop entry names.
source "$(dirname "$0")/common.sh"
build_package

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == ironflag ]] || fail "Package is $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version is $(field Version)"
[[ $(field Architecture) == amd64 ]] || fail "Architecture is $(field Architecture)"
[[ $(field Section) == games ]] || fail "Section is $(field Section)"
depends=$(field Depends)
# Versioned entries such as "libc6 (>= 2.34)" are what dpkg-shlibdeps writes from the symbols.
for library in 'libc6 (>= ' 'libsdl2-2.0-0' 'libopenal1' 'libgl1' 'libstdc++6'; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

allowed='^\./usr/share/games/ironflag/media/[a-z0-9_]+\.(bmp|tx2|wav)$'
allowed+="|^\./usr/share/applications/$app_id\.desktop$"
allowed+="|^\./usr/share/metainfo/$app_id\.metainfo\.xml$"
allowed+='|^\./usr/share/icons/hicolor/[0-9]+x[0-9]+/apps/ironflag\.png$'
allowed+='|^\./usr/share/man/man6/[a-z-]+\.6\.gz$'
allowed+='|^\./usr/share/doc/ironflag/(copyright|changelog\.gz)$'
for program in "${programs[@]}"; do allowed+="|^\./usr/games/$program\$"; done
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' >"$work/files"
stray=$(grep -Ev "$allowed" "$work/files" || true)
[[ -z $stray ]] || fail "unexpected files in the package: $stray"
for program in "${programs[@]}"; do
  grep -qx "./usr/games/$program" "$work/files" || fail "/usr/games/$program missing"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
command=$(desktop_exec "$root/usr/share/applications/$app_id.desktop")
[[ $command == /usr/games/ironflag ]] || fail "Exec is $command"
check_replay_finds_media "$root/usr/games/ironflag-replay"
check_game_runs_frames "$root$command" \
  "$(desktop_wm_class "$root/usr/share/applications/$app_id.desktop")"
echo "debian package: ok"
