#!/usr/bin/env bash
# tests/windows/wine_test.sh NATIVE_BUILD ZIP: the Windows zip, unpacked, under Wine on a private
# X server, held to the native build of the same source:
#   - ironflag-replay.exe runs whole-game scripts; every dump it writes has the hash and the
#     state of the native runner's for the same script, every screenshot its bytes; the same
#     scripts with a checkhash for each native hash pass;
#   - a demo recorded live from the native game (xdotool at the keys) plays to its end on
#     Windows, every checkhash passing;
#   - ironflag.exe opens its window and draws the menu as the native game does, plays, keeps its
#     settings in %APPDATA%\Ironflag\settings.ini and reads them back at the next start;
#   - the editor's Play starts the game on a level whose path holds spaces.
# The Wine prefix is a fresh one in a temporary folder (WINEDEBUG=-all). Exits 1 on a failure.
set -uo pipefail
native=$(cd "$1" && pwd)
zip=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
failures=0
xvfb_pid=

export WINEDEBUG=-all WINEPREFIX=$work/prefix WINEDLLOVERRIDES="mscoree,mshtml="
# Sound: the native runs use OpenAL Soft's null output, as the other tests do.
export ALSOFT_DRIVERS=null

finish() {
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

start_private_display() {
  local display_file=$work/display
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -r -nolisten tcp 3>"$display_file" \
    >/dev/null 2>&1 </dev/null &
  xvfb_pid=$!
  for _ in $(seq 600); do
    [[ -s $display_file ]] && break
    sleep 0.1
  done
  [[ -s $display_file ]] || { echo "Xvfb did not start"; exit 1; }
  export DISPLAY=":$(head -n1 "$display_file")"
}

# The id of the visible window whose name matches, waiting up to 30 s; "" when none came.
visible_window() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
    [[ -n $id ]] && { echo "$id"; return; }
    sleep 0.1
  done
}

# ---------------------------------------------------------------------------------------------
# Set-up: the zip unpacked, a fresh prefix
# ---------------------------------------------------------------------------------------------
start_private_display
mkdir -p "$work/unpacked"
unzip -q "$zip" -d "$work/unpacked"
game=$(find "$work/unpacked" -mindepth 1 -maxdepth 1 -type d -name 'ironflag-*-win64')
for file in ironflag.exe ironflag-replay.exe ironflag-editor.exe SDL2.dll LICENSE.txt \
  LICENSE-SDL2.txt README.txt media/font16dejavusans.bmp; do
  [[ -f $game/$file ]] || fail "the zip holds no $file"
done
# Making the prefix is Wine's own set-up, not the game: on a loaded machine it can fail once, so
# it is tried again on a fresh prefix before the run gives up (with Wine's last lines).
for attempt in 1 2 3; do
  wineboot -i >"$work/wineboot.log" 2>&1 && break
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  if ((attempt == 3)); then
    echo "wineboot failed:"
    tail -n 5 "$work/wineboot.log"
    exit 1
  fi
  echo "wineboot failed (attempt $attempt); again on a fresh prefix"
done

# ---------------------------------------------------------------------------------------------
# Whole-game scripts, dumped after every step
# ---------------------------------------------------------------------------------------------
# The script with "dump auto-N.json" after each command that runs passes.
with_dumps() {
  awk '{ print } $1 == "pass" || $1 == "run" { printf "dump auto-%03d.json\n", ++n }' "$1"
}

# The script with each of those dumps a checkhash of the hash the native run's dump held.
with_checks() {
  local dumps=$2
  awk -v dumps="$dumps" '
    { print }
    $1 == "pass" || $1 == "run" {
      file = sprintf("%s/auto-%03d.json", dumps, ++n)
      getline line < file
      close(file)
      if (match(line, /"hash":"[0-9a-f]+"/)) print "checkhash " substr(line, RSTART + 8, RLENGTH - 9)
    }' "$1"
}

run_both() {  # NAME SCRIPT [OPTION...]
  local name=$1 script=$2
  shift 2
  mkdir -p "$work/runs/$name/linux" "$work/runs/$name/windows"
  with_dumps "$script" >"$work/runs/$name/script"
  (cd "$work/runs/$name/linux" && "$native/bin/ironflag-replay" "$@" ../script >../linux.out 2>&1) ||
    fail "$name: the native runner failed: $(tail -n 3 "$work/runs/$name/linux.out")"
  (cd "$work/runs/$name/windows" && wine "$game/ironflag-replay.exe" "$@" ../script \
    >../windows.out 2>&1) ||
    fail "$name: ironflag-replay.exe failed: $(tail -n 3 "$work/runs/$name/windows.out")"
  local compared
  if compared=$(python3 "$here/compare_runs.py" "$work/runs/$name/linux" \
    "$work/runs/$name/windows"); then
    echo "$name: $(tail -n 1 <<<"$compared")"
  else
    fail "$name: $compared"
  fi
  with_checks "$script" "$work/runs/$name/linux" >"$work/runs/$name/checked"
  (cd "$work/runs/$name/windows" && wine "$game/ironflag-replay.exe" "$@" ../checked \
    >../checked.out 2>&1) ||
    fail "$name: a checkhash failed on Windows: $(tail -n 2 "$work/runs/$name/checked.out")"
}

run_both play "$here/play.script"
run_both steps "$here/steps.script"
run_both readme-screenshots "$root/scripts/lib/screenshots.replay"
run_both editor "$root/scripts/lib/editor_screenshot.replay" --editor
for script in clear_colour clocks_and_title keys resize; do
  run_both "$script" "$root/tests/replay/$script.script"
done

# Paths in UTF-8 (the manifest's code page): a script in a folder named beyond Windows-1252,
# writing a dump whose name is too.
unicode="$work/ünïcode Ω"
mkdir -p "$unicode"
printf 'pass 3\ndump dump-ö.json\n' >"$unicode/s.script"
(cd "$unicode" && wine "$game/ironflag-replay.exe" "$unicode/s.script" >../unicode.out 2>&1) &&
  [[ -f $unicode/dump-ö.json ]] && echo "paths: UTF-8 names read and written" ||
  fail "a script under \"$unicode\": $(tail -n 2 "$work/unicode.out")"

# ---------------------------------------------------------------------------------------------
# A demo recorded live from the native game, watched on Windows
# ---------------------------------------------------------------------------------------------
demo=$work/demo.txt
"$native/bin/ironflag" --record-demo "$demo" >"$work/record.out" 2>&1 &
recorder=$!
window=$(visible_window 'fps|Engine')
if [[ -z $window ]]; then
  fail "the native game showed no window to record"
else
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.5
  xdotool key F5
  sleep 2.3
  xdotool keydown Up
  sleep 0.8
  xdotool keyup Up key space keydown Left
  sleep 0.6
  xdotool keyup Left key space key Escape
  sleep 0.5
  xdotool key Escape keydown Right
  sleep 0.5
  xdotool keyup Right key space
  sleep 1
fi
kill -TERM "$recorder" 2>/dev/null
wait "$recorder" || fail "recording the demo: $(tail -n 3 "$work/record.out")"
if [[ -f $demo ]]; then
  checks=$(grep -c '^checkhash' "$demo")
  (cd "$work" && wine "$game/ironflag-replay.exe" "$demo" >demo-windows.out 2>&1) &&
    echo "live demo: $checks checkhashes passed on Windows" ||
    fail "the live demo on Windows: $(tail -n 2 "$work/demo-windows.out")"
else
  fail "no demo was recorded"
fi

# ---------------------------------------------------------------------------------------------
# The game itself: its window, the menu, its settings under %APPDATA%
# ---------------------------------------------------------------------------------------------
appdata=$(winepath -u "$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')" 2>/dev/null)
settings=$appdata/Ironflag/settings.ini

# Starts the game, waits for its window, lets the menu settle, writes the window's pixels to
# SHOT, plays a few seconds when PLAY is yes (F5, steering, shots, a pause and back) and closes
# it: with Alt+F4 as a player would on Windows (CLOSE alt+F4), or as a window manager's close
# would on a display without one (CLOSE term).
play_until_closed() {  # SHOT CLOSE PLAY COMMAND...
  local shot=$1 close=$2 play=$3
  shift 3
  "$@" >"$shot.out" 2>&1 &
  local pid=$!
  local id
  id=$(visible_window 'fps|Engine')
  if [[ -z $id ]]; then
    fail "$* opened no window"
    kill "$pid" 2>/dev/null
    wait "$pid"
    return
  fi
  sleep 2
  import -window "$id" -depth 8 "ppm:$shot" 2>/dev/null || fail "no screenshot of $*"
  if [[ $play == yes ]]; then
    xdotool windowfocus --sync "$id" 2>/dev/null || true
    xdotool key F5
    sleep 2.5
    xdotool keydown Up
    sleep 0.6
    xdotool keyup Up key space keydown Left
    sleep 0.4
    xdotool keyup Left key space key Escape
    sleep 0.3
    xdotool key Escape
    sleep 0.5
  fi
  if [[ $close == term ]]; then
    kill -TERM "$pid"
  else
    xdotool windowfocus --sync "$id" 2>/dev/null || true
    xdotool key alt+F4
  fi
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "$* did not close on Alt+F4"
    kill -TERM "$pid"
  fi
  wait "$pid" || fail "$* ended with status $?: $(tail -n 2 "$shot.out")"
}

rm -f "$settings"
play_until_closed "$work/first.ppm" alt+F4 no wine "$game/ironflag.exe"
if [[ -f $settings ]]; then
  echo "settings: written to %APPDATA%\\Ironflag\\settings.ini"
  # The inside of the window the native game has on a display without a frame, and a cap.
  sed -i -e 's/^window_width = .*/window_width = 640/' -e 's/^window_height = .*/window_height = 480/' \
    -e 's/^max_fps = .*/max_fps = 30/' "$settings"
  play_until_closed "$work/windows-menu.ppm" alt+F4 yes wine "$game/ironflag.exe"
  grep -q '^max_fps = 30$' "$settings" && grep -q '^window_width = 640$' "$settings" ||
    fail "the settings were not read back: $(grep -E '^(max_fps|window_width)' "$settings")"
  [[ $(head -c 15 "$work/windows-menu.ppm" | sed -n 2p) == "640 480" ]] ||
    fail "the window's inside is not the 640 x 480 the settings ask for"
else
  fail "ironflag.exe wrote no settings to $settings"
fi
mkdir -p "$work/native-config/ironflag"
printf 'window_width = 640\nwindow_height = 480\nmax_fps = 30\n' \
  >"$work/native-config/ironflag/settings.ini"
XDG_CONFIG_HOME=$work/native-config play_until_closed "$work/linux-menu.ppm" \
  term no "$native/bin/ironflag"
if [[ -f $work/linux-menu.ppm && -f $work/windows-menu.ppm ]]; then
  if compared=$(python3 "$here/compare_screens.py" "$work/linux-menu.ppm" "$work/windows-menu.ppm"); then
    echo "menu: $compared"
  else
    fail "menu: $compared"
  fi
fi

# ---------------------------------------------------------------------------------------------
# The editor's Play: a path with spaces reaches the game it starts as one argument
# ---------------------------------------------------------------------------------------------
mkdir -p "$work/play/my levels"
cp "$game/media/level0.bmp" "$work/play/my levels/first level.bmp"
(cd "$work/play" && wine "$game/ironflag-replay.exe" --editor "$here/editor_play.script" \
  >editor.out 2>&1) || fail "the editor's Play script: $(tail -n 2 "$work/play/editor.out")"
if grep -q '"message":"playing [^"]*my levels/first level.bmp"' "$work/play/played.json" 2>/dev/null; then
  game_window=$(visible_window 'fps|Engine')
  if [[ -n $game_window ]]; then
    echo "editor: Play started the game on \"my levels/first level.bmp\""
    xdotool windowfocus --sync "$game_window" 2>/dev/null || true
    xdotool key alt+F4
  else
    fail "the game the editor's Play started showed no window (its --level path split?)"
  fi
else
  fail "the editor did not start the game: $(grep -o '"message":"[^"]*"' "$work/play/played.json")"
fi

if ((failures > 0)); then
  echo "wine test: $failures failures"
  exit 1
fi
echo "wine test: passed"
