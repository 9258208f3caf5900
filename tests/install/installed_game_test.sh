#!/usr/bin/env bash
# cmake --install into a temporary prefix: every file a desktop expects, valid desktop entry and
# metainfo, and installed programs that run from anywhere and find the installed media.
source "$(dirname "$0")/common.sh"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

for program in "${programs[@]}"; do
  [[ -x $prefix/games/$program ]] || fail "games/$program missing"
done
for file in tanks.tx2 marble.bmp level0.bmp level2.bmp font24dejavusans_bold.bmp ka_shoot.wav; do
  [[ -s $prefix/share/games/ironflag/media/$file ]] || fail "media/$file missing"
done
for side in 16 22 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${side}x${side}/apps/ironflag.png
  [[ -s $icon ]] || fail "icon ${side}x${side} missing"
  # PNG signature, then the IHDR chunk's width and height (big-endian) at bytes 16 to 23.
  header=$(od -An -tx1 -N24 "$icon" | tr -d ' \n')
  [[ ${header:0:16} == 89504e470d0a1a0a ]] || fail "icon ${side}x${side} is not a PNG"
  printf -v size '%08x%08x' "$side" "$side"
  [[ ${header:32:16} == "$size" ]] || fail "icon ${side}x${side} has the wrong size"
done

desktop=$prefix/share/applications/$app_id.desktop
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $app_id.desktop"
editor_desktop=$prefix/share/applications/$app_id.Editor.desktop
desktop-file-validate "$editor_desktop" || fail "desktop-file-validate rejects $app_id.Editor.desktop"
[[ $(desktop_exec "$editor_desktop") == "$prefix/games/ironflag-editor %f" ]] ||
  fail "the editor's Exec is $(desktop_exec "$editor_desktop")"
appstreamcli validate --no-net --strict "$metainfo" >"$work/appstream.log" ||
  fail "appstreamcli rejects the metainfo: $(cat "$work/appstream.log")"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo does not name $version"
[[ $(desktop_exec "$desktop") == "$prefix/games/ironflag" ]] || fail "Exec is $(desktop_exec "$desktop")"
zcat "$prefix/share/man/man6/ironflag.6.gz" | grep -q "^\.TH IRONFLAG 6 .*ironflag $version" ||
  fail "manual page missing or without the version"
for program in "${programs[@]}"; do
  [[ -s $prefix/share/man/man6/$program.6.gz ]] || fail "no manual page for $program"
done
grep -q "^License: MIT$" "$prefix/share/doc/ironflag/copyright" || fail "copyright file missing"
grep -q "<project_license>MIT</project_license>" "$metainfo" || fail "metainfo licence is not MIT"

[[ $(cd / && "$prefix/games/ironflag" --version) == "ironflag $version" ]] ||
  fail "ironflag --version does not say $version"
check_replay_finds_media "$prefix/games/ironflag-replay"
[[ $(desktop_wm_class "$desktop") == "$app_id" ]] ||
  fail "StartupWMClass is '$(desktop_wm_class "$desktop")', not $app_id"
check_game_runs_frames "$(desktop_exec "$desktop")" "$(desktop_wm_class "$desktop")"
[[ $(desktop_wm_class "$editor_desktop") == "$app_id.Editor" ]] ||
  fail "the editor's StartupWMClass is '$(desktop_wm_class "$editor_desktop")', not $app_id.Editor"
check_game_runs_frames "$prefix/games/ironflag-editor" "$(desktop_wm_class "$editor_desktop")" \
  " - Ironflag Level Editor"
echo "installed game: ok"
