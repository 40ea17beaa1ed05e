#!/usr/bin/env bash
# Files dropped on the real window: its own Xvfb, a fresh HOME and working directory, the drops
# made by the XDND drag source of the tests, the status line read from screenshot pixels and
# CE0001.INT compared byte for byte. Every wait is bounded.
# Usage: gui_drop_test.sh QUORVELA XDND_DROP FIXTURE_DIR
set -euo pipefail

app=$(realpath "$1")
drag=$(realpath "$2")
fixtures=$(realpath "$3")

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvela-drop-XXXXXX")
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
    cp "$work/failure.png" "${TMPDIR:-/tmp}/quorvela-drop-failure.png"
    echo "screen at the failure: ${TMPDIR:-/tmp}/quorvela-drop-failure.png" >&2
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

step "start a bare X server and the window"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
xvfb_pid=$!
has_display_number() { [ -s "$work/display" ]; }
wait_for 10 has_display_number || fail "Xvfb did not start: $(cat "$work/xvfb.err")"
export DISPLAY=":$(head -n1 "$work/display")"
home="$work/home"
cwd="$work/cwd"
mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$cwd"
mkdir -m 700 "$work/run"
(cd "$cwd" && exec env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$work/run" DISPLAY="$DISPLAY" \
  LANG=C.UTF-8 GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} \
  "$app" >"$work/app.out" 2>"$work/app.err") &
app_pid=$!
main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quorvela$' | head -n1) || fail "no window titled Quorvela"

# Inputs in a folder whose name has Cyrillic letters and a space.
data="$work/Данные зоны"
mkdir -p "$data"
cp "$fixtures/ZONE.KML" "$fixtures/broken.kml" "$fixtures/zones.xml" "$fixtures/zone.kmz" "$data/"
cp "$fixtures/ZONE.KML" "$data/zone.csv"
printf 'zone points\n37.5,55.25\nno comma here\n-0.125,10.75\n' >"$data/points.TXT"

kml_button=(360 106)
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
new_status() {
  band_snapshot "$work/now.rgb"
  ! cmp -s "$work/before.rgb" "$work/now.rgb" && status_is "$1"
}
int_file_hex() {
  [ -f "$cwd/CE0001.INT" ] || { echo none; return; }
  od -An -v -tx1 "$cwd/CE0001.INT" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//' | tr a-f A-F
}

heading_band=720x40+0+25
painted() { [ "$(import -window root -crop "$heading_band" +repage txt:- 2>/dev/null | grep -c '#FFFFFF')" -gt 100 ]; }
wait_for 15 painted || fail "the heading was not drawn"
status_is none || fail "a status line is shown at start"

# drop COLOUR EXPECTED_HEX PATH...: the drag source drops the paths on the window, which takes
# the drop; the status line shows a new text in that colour and CE0001.INT holds those bytes.
drop() {
  local colour=$1 expected=$2
  shift 2
  band_snapshot "$work/before.rgb"
  timeout 30 "$drag" "$main" "$@" 2>"$work/drag.err" || fail "the window did not take the drop: $(cat "$work/drag.err")"
  wait_for 15 new_status "$colour" || fail "the status line did not show a new $colour text after dropping $*"
  [ "$(int_file_hex)" = "$expected" ] || fail "CE0001.INT holds $(int_file_hex) after dropping $*, expected $expected"
}

kml_bytes="32 C4 52 03 72 00 3E 02 28 97 92 03 74 8E CE 01"
txt_bytes="50 0C 4B 03 60 34 3C 02 30 08 A4 00 B8 17 FE FF"
xml_bytes="28 97 92 03 74 8E CE 01"

step "good drops convert, wrong ones turn the line red and keep CE0001.INT"
step "   a KML file"
drop green "$kml_bytes" "$data/ZONE.KML"
step "   a file of another kind"
drop red "$kml_bytes" "$data/zone.csv"
step "   a TXT file, its extension in capitals"
drop green "$txt_bytes" "$data/points.TXT"
step "   two files at once"
drop red "$txt_bytes" "$data/ZONE.KML" "$data/zones.xml"
step "   an XML file"
drop green "$xml_bytes" "$data/zones.xml"
step "   a folder"
drop red "$xml_bytes" "$data"
step "   a KMZ archive: the KML inside it"
drop green "$kml_bytes" "$data/zone.kmz"
step "   a broken KML file: the reader's error"
drop red "$kml_bytes" "$data/broken.kml"

dialog_id() {
  local id
  for id in $(xdotool search --onlyvisible --name '^quorvela$' 2>/dev/null); do
    if [ "$id" != "$main" ]; then echo "$id"; return 0; fi
  done
  return 1
}
dialog_closed() { ! xwininfo -id "$dialog" 2>/dev/null | grep -q IsViewable; }
# frozen_drag EXPECTED_EXIT DRAG_OPTION...: opens the KML dialog, drags points.TXT onto the
# main window while the dialog holds it, cancels the dialog; nothing may change.
frozen_drag() {
  local expected_exit=$1 drag_pid rc
  shift
  band_snapshot "$work/frozen.rgb"
  xdotool windowfocus --sync "$main"
  xdotool mousemove --window "$main" "${kml_button[@]}"
  sleep 0.2
  xdotool click 1
  wait_for 15 dialog_id >/dev/null || fail "the file dialog did not open"
  dialog=$(dialog_id)
  timeout 30 "$drag" "$@" "$main" "$data/points.TXT" 2>"$work/drag.err" &
  drag_pid=$!
  sleep 3  # the drag is made and, when released, dropped while the dialog is open
  xdotool windowfocus --sync "$dialog"
  sleep 0.3
  xdotool key Escape
  wait_for 15 dialog_closed || fail "the file dialog did not close on Escape"
  set +e
  wait "$drag_pid"
  rc=$?
  set -e
  [ "$rc" -eq "$expected_exit" ] || fail "the drag source ended with $rc, expected $expected_exit: $(cat "$work/drag.err")"
  sleep 2  # time for a drop that was kept to be converted
  band_snapshot "$work/after.rgb"
  cmp -s "$work/frozen.rgb" "$work/after.rgb" || fail "the status line changed after the drag on the frozen window"
  [ "$(int_file_hex)" = "$kml_bytes" ] || fail "CE0001.INT changed after the drag on the frozen window: $(int_file_hex)"
}
step "a drag onto the window while its dialog holds it is not taken"
step "   a source that waits for the window's answer: it gets none and leaves"
frozen_drag 3 --status-timeout 2
step "   a release at once: the window takes the drop after the dialog and drops it"
frozen_drag 0 --no-wait 1
step "   and the window takes the next drop"
drop green "$txt_bytes" "$data/points.TXT"

kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=""
[ "$(ls -A "$cwd")" = CE0001.INT ] || fail "the working directory holds: $(ls -A "$cwd")"
echo "PASS"
