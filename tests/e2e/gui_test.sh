#!/usr/bin/env bash
# The window program in a real window: its own Xvfb, a fresh HOME and working directory, clicks
# and typing through xdotool, the real GTK dialog, and the status line and the picture under it
# read from screenshot pixels.
# Usage: gui_test.sh QUORVELA X11_CLOSE_WINDOW FIXTURE_DIR [SCREENSHOT_OUT]
set -euo pipefail

app=$(realpath "$1")
closer=$(realpath "$2")
fixtures=$(realpath "$3")
screenshot_out=${4:-}

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvela-gui-XXXXXX")
xvfb_pid=""
app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -n "$xvfb_pid" ] && import -window root "$work/failure.png" 2>/dev/null; then
    cp "$work/failure.png" "${TMPDIR:-/tmp}/quorvela-gui-failure.png"
    echo "screen at the failure: ${TMPDIR:-/tmp}/quorvela-gui-failure.png" >&2
  fi
  if [ -f "$work/app.err" ]; then echo "--- program stderr:" >&2; cat "$work/app.err" >&2; fi
  exit 1
}
step() { echo "-- $*"; }

# wait_for SECONDS COMMAND...: retries the command every 0.1 s until it succeeds or time is up.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

step "without a display the program fails with an error"
mkdir "$work/nodisplay"
set +e
(cd "$work/nodisplay" && env -u DISPLAY -u WAYLAND_DISPLAY "$app" >"$work/nodisplay.out" 2>"$work/nodisplay.err")
rc=$?
set -e
[ "$rc" -eq 1 ] || fail "exit status $rc without a display, expected 1"
[ ! -s "$work/nodisplay.out" ] || fail "output on stdout without a display"
[ "$(wc -l <"$work/nodisplay.err")" -eq 1 ] || fail "stderr is not one line: $(cat "$work/nodisplay.err")"
grep -q '^Error: .' "$work/nodisplay.err" || fail "stderr does not start with 'Error: ': $(cat "$work/nodisplay.err")"
[ -z "$(ls -A "$work/nodisplay")" ] || fail "files left without a display: $(ls -A "$work/nodisplay")"

step "start a bare X server"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
xvfb_pid=$!
has_display_number() { [ -s "$work/display" ]; }
wait_for 10 has_display_number || fail "Xvfb did not start: $(cat "$work/xvfb.err")"
export DISPLAY=":$(head -n1 "$work/display")"

# A fresh home like a desktop session's, with its XDG folders and a recent-files list of other
# programs, which must stay as it is; and an empty working directory.
home="$work/home"
cwd="$work/cwd"
mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$cwd"
cp "$fixtures/recently-used.xbel" "$home/.local/share/"
mkdir -m 700 "$work/run"
home_files() { (cd "$home" && find . ! -type d -exec sha256sum {} + | sort -k2); }
home_files >"$work/home.before"

step "start the window"
(cd "$cwd" && exec env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$work/run" DISPLAY="$DISPLAY" \
  LANG=C.UTF-8 GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} \
  "$app" >"$work/app.out" 2>"$work/app.err") &
app_pid=$!
main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quorvela$' | head -n1) || fail "no window titled Quorvela"
[ "$(xdotool getwindowname "$main")" = Quorvela ] || fail "window title is '$(xdotool getwindowname "$main")'"

# Button centres in window pixels (content scale 1 under Xvfb), top to bottom.
kml_button=(360 106)
txt_button=(360 150)
# The band of the status line, under the buttons.
status_band=720x60+0+222

# Counts the clearly green and the clearly red pixels of the status band ("GREEN RED").
status_colours() {
  import -window root -crop "$status_band" +repage -depth 8 txt:- 2>/dev/null |
    awk -F'[(),]' 'NR > 1 { r = $3; g = $4; b = $5
      if (g >= 160 && r < 64 && b < 64) green++
      if (r >= 160 && g < 64 && b < 64) red++ }
      END { print green + 0, red + 0 }'
}
status_is() {
  local green red
  read -r green red < <(status_colours)
  case "$1" in
    green) [ "$green" -gt 50 ] && [ "$red" -eq 0 ] ;;
    red) [ "$red" -gt 50 ] && [ "$green" -eq 0 ] ;;
    none) [ "$red" -eq 0 ] && [ "$green" -eq 0 ] ;;
  esac
}
band_snapshot() { import -window root -crop "$status_band" +repage "rgb:$1"; }

# The picture of CE0001.INT under the status line, found by the amber of its dots.
preview_band=720x262+0+284
preview_dots() {
  import -window root -crop "$preview_band" +repage -depth 8 txt:- 2>/dev/null |
    awk -F'[(),]' 'NR > 1 { r = $3; g = $4; b = $5
      if (r >= 200 && g >= 140 && g <= 230 && b <= 120) dots++ }
      END { print dots + 0 }'
}
preview_shown() { [ "$(preview_dots)" -gt 20 ]; }
preview_snapshot() { import -window root -crop "$preview_band" +repage "rgb:$1"; }

click() {
  xdotool windowfocus --sync "$main"
  xdotool mousemove --window "$main" "$1" "$2"
  sleep 0.2
  xdotool click 1
}
# The open dialog: a visible window of this program other than the main one (GTK names it after
# the program, and xdotool matches names case-insensitively).
dialog_id() {
  local id
  for id in $(xdotool search --onlyvisible --name '^quorvela$' 2>/dev/null); do
    if [ "$id" != "$main" ]; then echo "$id"; return 0; fi
  done
  return 1
}
dialog_closed() { ! xwininfo -id "$dialog" 2>/dev/null | grep -q IsViewable; }
focus_dialog() {
  wait_for 15 dialog_id >/dev/null || fail "the file dialog did not open"
  dialog=$(dialog_id)
  xdotool windowfocus --sync "$dialog"
}
type_path_and_return() {
  xdotool key --clearmodifiers ctrl+l
  sleep 0.3
  xdotool key --clearmodifiers ctrl+a  # whatever the entry holds is typed over
  xdotool type --delay 15 "$1"
  sleep 0.5  # GTK completes the typed path before it takes Return
  xdotool key Return
}
# Under load GTK may not take that Return (its completion of the path still running). While the
# same dialog is still open, the whole path is typed again and Return pressed again, three times
# at most; the dialog must then have closed on the path, and the caller checks what it converted.
choose_file() {
  focus_dialog
  local attempt
  for attempt in 1 2 3; do
    type_path_and_return "$1"
    if wait_for 5 dialog_closed; then return 0; fi
    echo "   the dialog is still open after Return (attempt $attempt of 3)"
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  done
  fail "the file dialog did not close after choosing $1"
}
cancel_dialog() {
  focus_dialog
  sleep 0.3
  xdotool key Escape
  wait_for 15 dialog_closed || fail "the file dialog did not close on Escape"
}
int_file_hex() { od -An -v -tx1 "$cwd/CE0001.INT" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//' | tr a-f A-F; }

heading_band=720x40+0+25
painted() { [ "$(import -window root -crop "$heading_band" +repage txt:- 2>/dev/null | grep -c '#FFFFFF')" -gt 100 ]; }
wait_for 15 painted || fail "the heading was not drawn"
status_is none || fail "a status line is shown at start"
[ "$(preview_dots)" -eq 0 ] || fail "a picture is shown at start"

step "KML: a picked file is converted and the status turns green"
cp "$fixtures/ZONE.KML" "$fixtures/broken.kml" "$fixtures/zones.xml" "$work/"
click "${kml_button[@]}"
choose_file "$work/ZONE.KML"
wait_for 15 status_is green || fail "the status line did not turn green"
expected="32 C4 52 03 72 00 3E 02 28 97 92 03 74 8E CE 01"
[ "$(int_file_hex)" = "$expected" ] || fail "CE0001.INT holds $(int_file_hex), expected $expected"
wait_for 15 preview_shown || fail "no picture of CE0001.INT under the status line"
preview_snapshot "$work/preview.rgb"

step "a cancelled dialog leaves the green status as it was"
band_snapshot "$work/green.rgb"
click "${txt_button[@]}"
cancel_dialog
sleep 0.3
band_snapshot "$work/after_cancel.rgb"
cmp -s "$work/green.rgb" "$work/after_cancel.rgb" || fail "the status line changed after a cancelled dialog"
[ "$(int_file_hex)" = "$expected" ] || fail "CE0001.INT changed after a cancelled dialog"

step "a failing input turns the status red and leaves CE0001.INT as it was"
click "${kml_button[@]}"
choose_file "$work/broken.kml"
wait_for 15 status_is red || fail "the status line did not turn red"
[ "$(int_file_hex)" = "$expected" ] || fail "CE0001.INT changed after a failed conversion: $(int_file_hex)"
preview_snapshot "$work/preview_after_failure.rgb"
cmp -s "$work/preview.rgb" "$work/preview_after_failure.rgb" || fail "the picture changed after a failed conversion"

step "a click on the window while the dialog holds it is dropped, not replayed"
click "${kml_button[@]}"
focus_dialog
xdotool windowraise "$main"
xdotool mousemove --window "$main" "${kml_button[@]}"
xdotool click 1
choose_file "$work/ZONE.KML"
if wait_for 2 dialog_id >/dev/null; then fail "a click on the frozen window opened the dialog again"; fi
wait_for 15 status_is green || fail "the status line did not turn green"

step "the keyboard reaches the buttons: arrows move to the XML button, Return presses it"
xdotool windowfocus --sync "$main"
xdotool mousemove 1200 1000  # off the window, so that no button is hovered
for _ in 1 2 3 4; do xdotool key Down; sleep 0.1; done  # the focus stops at the last button
xdotool key Return
choose_file "$work/zones.xml"
wait_for 15 status_is green || fail "the status line did not turn green after the XML conversion"
[ "$(int_file_hex)" = "28 97 92 03 74 8E CE 01" ] || fail "CE0001.INT holds $(int_file_hex) after the XML conversion"

if [ -n "$screenshot_out" ]; then
  step "the picture of a zone's outline, for the README"
  cp "$fixtures/zone-outline.kml" "$work/"
  click "${kml_button[@]}"
  choose_file "$work/zone-outline.kml"
  wait_for 15 status_is green || fail "the status line did not turn green for the zone's outline"
  xdotool mousemove 1200 1000  # no button hovered in the picture
  sleep 0.5
  import -window "$main" "$screenshot_out"
fi

step "closing the window ends the program with status 0"
"$closer" "$main"
app_exited() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_for 15 app_exited || fail "the program did not exit after its window was closed"
set +e
wait "$app_pid"
rc=$?
set -e
app_pid=""
[ "$rc" -eq 0 ] || fail "exit status $rc after closing the window"
[ "$(ls -A "$cwd")" = CE0001.INT ] || fail "the working directory holds: $(ls -A "$cwd")"
home_files >"$work/home.after"
diff "$work/home.before" "$work/home.after" >&2 || fail "files in HOME were added or changed"
echo "PASS"
