# Shared by the install tests: arguments, a scratch folder, and the checks of a game tree.
# Sourced with: BUILD_DIR VERSION APP_ID PROGRAM,PROGRAM...
set -euo pipefail
build=$1
version=$2
app_id=$3
IFS=',' read -r -a programs <<<"$4"
((${#programs[@]} > 0)) || { echo "usage: $0 BUILD_DIR VERSION APP_ID PROGRAM,..." >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/ironflag-install-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# desktop_exec DESKTOP_FILE: the command of the desktop entry.
desktop_exec() {
  sed -n 's/^Exec=//p' "$1"
}

# desktop_wm_class DESKTOP_FILE: the window class the desktop entry expects its window to carry.
desktop_wm_class() {
  sed -n 's/^StartupWMClass=//p' "$1"
}

# build_package: cpack -G DEB from the build tree into the scratch folder; sets deb.
build_package() {
  cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" >"$work/cpack.log" ||
    fail "cpack failed: $(cat "$work/cpack.log")"
  deb=$work/package/ironflag_${version}_amd64.deb
  [[ -s $deb ]] || fail "no $(basename "$deb"): $(ls "$work/package")"
}

# Both checks start the program from /, whose ../media is Debian's empty /media: only the
# installed media can be found.

# check_replay_finds_media RUNNER: starts a level through the scripted runner and checks that
# its map came from the level file (bricks), not the bare border kept when no file is found.
check_replay_finds_media() {
  local runner=$1 script=$work/start-level.script dump=$work/dump.json
  printf 'keydown F5\nkeyup F5\npass 3\ndump %s\n' "$dump" >"$script"
  (cd / && "$runner" "$script") >/dev/null || fail "$runner exited $?"
  tr -d ' \n' <"$dump" | grep -o '"map":\[[^]]*\]' | grep -q B ||
    fail "$runner did not load the level from the installed media"
}

# check_game_runs_frames COMMAND WM_CLASS [TITLE]: starts the real game, checks that its window
# carries WM_CLASS as both the instance and the class name (how a desktop matches it to its
# entry), waits until its window title ends in TITLE (by default a frame rate: the main loop ran
# for a second; the level editor names itself and its file instead), then asks it to
# close as a desktop's logout would (SIGTERM becomes a close request) and expects status 0 and
# nothing on standard error. Its settings live in a folder of its own, so neither the player's
# file nor another run's can change what it prints, and it writes none of the user's.
# start_game COMMAND: starts it as check_game_runs_frames does and sets pid and window ("" when
# no window came while it ran, up to a minute on a busy machine).
start_game() {
  (cd / && XDG_CONFIG_HOME="$work/config" exec "$1") >/dev/null 2>"$work/game.err" &
  pid=$!
  window=
  for _ in $(seq 600); do
    window=$(xdotool search --pid "$pid" 2>/dev/null | head -n1) || true
    [[ -n $window ]] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
}

check_game_runs_frames() {
  local command=$1 wm_class=$2 title=${3:- fps} pid window status=0
  start_game "$command"
  # A loaded machine's X server has once turned a connection away while it served the others;
  # when it answers again, the program gets one more start (the check is of its window).
  if [[ -z $window ]] && grep -q "no display to show it on" "$work/game.err" &&
    xdpyinfo >/dev/null 2>&1; then
    wait "$pid" 2>/dev/null || true
    echo "note: $command found no display once ($(cat "$work/game.err")); started again"
    start_game "$command"
  fi
  if [[ -z $window ]]; then
    kill -0 "$pid" 2>/dev/null && kill -TERM "$pid"
    wait "$pid" || status=$?
    fail "no window from $command (status $status): $(cat "$work/game.err")"
  fi
  local class
  class=$(xprop -id "$window" WM_CLASS 2>/dev/null) || true
  if [[ $class != "WM_CLASS(STRING) = \"$wm_class\", \"$wm_class\"" ]]; then
    kill -TERM "$pid"
    wait "$pid" || true
    fail "the window of $command is not of class $wm_class: $class"
  fi
  for _ in $(seq 600); do
    xprop -id "$window" WM_NAME 2>/dev/null | grep -qF "$title\"" && break
    sleep 0.1
  done
  xprop -id "$window" WM_NAME | grep -qF "$title\"" || fail "$command's title is not '...$title'"
  kill -TERM "$pid"
  wait "$pid" || status=$?
  ((status == 0)) || fail "$command exited $status: $(cat "$work/game.err")"
  [[ ! -s $work/game.err ]] || fail "$command wrote to standard error: $(cat "$work/game.err")"
}
