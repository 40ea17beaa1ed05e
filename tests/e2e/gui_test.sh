#!/usr/bin/env bash
# The window program in a real window: its own Xvfb, a fresh HOME and working directory, clicks
# and typing through xdotool, the real GTK dialog, and the status line and the picture under it
# read from screenshot pixels, and the lines under the picture: one quiet line for a clean file,
# amber warnings for one of many parts, a line too long for the window centred on each of its
# lines; the grey notes of what can be dropped (before the first conversion) and of whose the
# picture is (after a failure).
# Usage: gui_test.sh QUORVELA X11_CLOSE_WINDOW FIXTURE_DIR [SCREENSHOT_OUT [PARTS_SCREENSHOT_OUT]]
set -euo pipefail

app=$(realpath "$1")
closer=$(realpath "$2")
fixtures=$(realpath "$3")
screenshot_out=${4:-}
parts_screenshot_out=${5:-}

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
start_test gui

# Also with only a Wayland socket named and no XDG_RUNTIME_DIR: GLFW 3.4 would try Wayland first
# and libwayland would print a line of its own; the program asks for X11.
step "without a display the program fails with an error"
mkdir "$work/nodisplay"
for wayland in "" wayland-0; do
  set +e
  (cd "$work/nodisplay" && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR ${wayland:+WAYLAND_DISPLAY=$wayland} \
    "$app" >"$work/nodisplay.out" 2>"$work/nodisplay.err")
  rc=$?
  set -e
  case_name="without a display${wayland:+, WAYLAND_DISPLAY=$wayland}"
  [ "$rc" -eq 1 ] || fail "exit status $rc $case_name, expected 1"
  [ ! -s "$work/nodisplay.out" ] || fail "output on stdout $case_name"
  [ "$(wc -l <"$work/nodisplay.err")" -eq 1 ] || fail "stderr is not one line $case_name: $(cat "$work/nodisplay.err")"
  grep -q '^Error: .*DISPLAY' "$work/nodisplay.err" ||
    fail "stderr is not 'Error: ' with the missing DISPLAY $case_name: $(cat "$work/nodisplay.err")"
  [ -z "$(ls -A "$work/nodisplay")" ] || fail "files left $case_name: $(ls -A "$work/nodisplay")"
done

step "start a bare X server"
start_xvfb 1280x1024x24

# A fresh home like a desktop session's, with its XDG folders and a recent-files list of other
# programs, which must stay as it is; and an empty working directory.
make_home_and_cwd
cp "$fixtures/recently-used.xbel" "$home/.local/share/"
# fontconfig's own cache is left out: it writes one in HOME wherever the system's cache is stale
# (a fresh Debian 13 after fonts-urw-base35's install), for any program that looks up a font.
home_files() { (cd "$home" && find . -path ./.cache/fontconfig -prune -o ! -type d -exec sha256sum {} + | sort -k2); }
home_files >"$work/home.before"

step "start the window"
start_window_program "$app"
find_main_window 20
[ "$(xdotool getwindowname "$main")" = Quorvela ] || fail "window title is '$(xdotool getwindowname "$main")'"

# Button centres in window pixels (content scale 1 under Xvfb), top to bottom.
kml_button=(360 106)
txt_button=(360 150)
wait_for 15 heading_painted || fail "the heading was not drawn"
status_is none || fail "a status line is shown at start"
[ "$(preview_dots)" -eq 0 ] || fail "a picture is shown at start"
contents_are none || fail "lines under the picture at start: $(contents_colours)"
note_in "$status_band" || fail "no grey note of what can be dropped under the buttons at start: $(note_colours "$status_band") (grey, white)"

step "KML: a picked file is converted and the status turns green"
cp "$fixtures/ZONE.KML" "$fixtures/broken.kml" "$fixtures/zones.xml" "$work/"
click_main "${kml_button[@]}"
choose_file "$work/ZONE.KML"
wait_for 15 status_is green || fail "the status line did not turn green"
[ "$(int_file_hex)" = "$kml_bytes" ] || fail "CE0001.INT holds $(int_file_hex), expected $kml_bytes"
wait_for 15 preview_shown || fail "no picture of CE0001.INT under the status line"
inset_shown || fail "no world map with the zone's box in the picture: $(inset_colours) (coast, mark pixels)"
wait_for 15 contents_are quiet || fail "not one quiet line under the picture: $(contents_colours) (white, amber, amber lines)"
preview_snapshot "$work/preview.rgb"
no_note_in "$status_band" || fail "the note of what can be dropped stays after the first conversion: $(note_colours "$status_band")"
no_note_in "$note_band" || fail "a note over the picture of a success: $(note_colours "$note_band")"

step "a cancelled dialog leaves the green status as it was"
band_snapshot "$work/green.rgb"
click_main "${txt_button[@]}"
cancel_dialog
sleep 0.3
unchanged_since "$work/green.rgb" "$kml_bytes" "a cancelled dialog"

step "a failing input turns the status red and leaves CE0001.INT as it was"
click_main "${kml_button[@]}"
choose_file "$work/broken.kml"
wait_for 15 status_is red || fail "the status line did not turn red"
[ "$(int_file_hex)" = "$kml_bytes" ] || fail "CE0001.INT changed after a failed conversion: $(int_file_hex)"
step "   the picture is kept under a grey note of the previous file, one line lower"
wait_for 15 note_in "$note_band" || fail "no grey note over the kept picture: $(note_colours "$note_band") (grey, white)"
preview_snapshot_moved "$work/preview_after_failure.rgb"
same_moved "$preview_band" "$work/preview.rgb" "$work/preview_after_failure.rgb" || fail "the picture changed after a failed conversion"

step "a click on the window while the dialog holds it is dropped, not replayed"
click_main "${kml_button[@]}"
focus_dialog
xdotool windowraise "$main"
xdotool mousemove --window "$main" "${kml_button[@]}"
xdotool click 1
choose_file "$work/ZONE.KML"
if wait_for 2 dialog_id >/dev/null; then fail "a click on the frozen window opened the dialog again"; fi
wait_for 15 status_is green || fail "the status line did not turn green"
step "   the next success takes the note away: the picture is back in its place"
wait_for 15 no_note_in "$note_band" || fail "the grey note stays after a success: $(note_colours "$note_band")"
preview_snapshot "$work/preview_again.rgb"
cmp -s "$work/preview.rgb" "$work/preview_again.rgb" || fail "the picture of the same file differs after the note went"

step "the keyboard reaches the buttons: arrows move to the XML button, Return presses it"
xdotool windowfocus --sync "$main"
xdotool mousemove 1200 1000  # off the window, so that no button is hovered
for _ in 1 2 3 4; do xdotool key Down; sleep 0.1; done  # the focus stops at the last button
xdotool key Return
choose_file "$work/zones.xml"
wait_for 15 status_is green || fail "the status line did not turn green after the XML conversion"
[ "$(int_file_hex)" = "$xml_bytes" ] || fail "CE0001.INT holds $(int_file_hex) after the XML conversion"

# convert_kml NAME WHAT: NAME from the fixtures through the KML button; the status line turns
# green anew.
convert_kml() {
  [ -f "$work/$1" ] || cp "$fixtures/$1" "$work/"
  band_snapshot "$work/before.rgb"
  click_main "${kml_button[@]}"
  choose_file "$work/$1"
  wait_for 15 new_status green || fail "the status line did not turn green anew for $2"
}
# screenshot FILE: the window without a hovered button, for the README.
screenshot() {
  xdotool mousemove 1200 1000
  sleep 0.5
  import -window "$main" "$1"
}

step "a Google Earth track: nothing written, and why, in two amber lines"
printf '%s\n' '<kml><Placemark><name>Рейс</name><gx:Track><when>2010-05-28T02:02:09Z</when>' \
  '<gx:coord>37.61 55.75 150</gx:coord><gx:coord>37.62 55.76 160</gx:coord></gx:Track></Placemark></kml>' >"$work/track.kml"
convert_kml track.kml "a file of a track only"
[ "$(int_file_hex)" = "" ] || fail "CE0001.INT holds $(int_file_hex) after a file of a track only"
wait_for 15 contents_are 2 || fail "not two amber lines (no point written, the track's points): $(contents_colours) (white, amber, amber lines)"

step "a clean polygon: one quiet line under the picture, no warning"
convert_kml zone-outline.kml "the zone's outline"
wait_for 15 contents_are quiet || fail "not one quiet line under the picture: $(contents_colours) (white, amber, amber lines)"
[ -z "$screenshot_out" ] || screenshot "$screenshot_out"

step "a file of many parts: its two warnings in amber under the quiet line"
convert_kml kmlsamples.kml "kmlsamples.kml"
wait_for 15 contents_are 2 || fail "not two amber lines under the picture: $(contents_colours) (white, amber, amber lines)"
[ -z "$parts_screenshot_out" ] || screenshot "$parts_screenshot_out"

step "a failure keeps the picture and its lines under the grey note"
preview_snapshot "$work/parts_preview.rgb"
contents_snapshot "$work/parts_contents.rgb"
band_snapshot "$work/before.rgb"
click_main "${kml_button[@]}"
choose_file "$work/broken.kml"
wait_for 15 new_status red || fail "the status line did not turn red"
wait_for 15 note_in "$note_band" || fail "no grey note over the kept picture: $(note_colours "$note_band") (grey, white)"
preview_snapshot_moved "$work/parts_preview_after.rgb"
contents_snapshot_moved "$work/parts_contents_after.rgb"
same_moved "$preview_band" "$work/parts_preview.rgb" "$work/parts_preview_after.rgb" || fail "the picture changed after a failed conversion"
same_moved "$contents_band" "$work/parts_contents.rgb" "$work/parts_contents_after.rgb" ||
  fail "the lines under the picture changed after a failed conversion"

step "a contents line wider than the window wraps, each of its lines centred"
# Three parts named with 20 letters each: the line is about 1100 pixels wide, the window 720.
polygon() { printf '<Placemark><name>%s</name><Polygon><outerBoundaryIs><LinearRing><coordinates>%s</coordinates></LinearRing></outerBoundaryIs></Polygon></Placemark>' "$1" "$2"; }
{
  printf '<kml><Document>'
  polygon "Северный участок лес" "30,50 31,50 31,51 30,51 30,50"
  polygon "Южный участок у реки" "30,48 31,48 31,49 30,48"
  printf '<Placemark><name>Метка на опушке леса</name><Point><coordinates>32,52</coordinates></Point></Placemark>'
  printf '</Document></kml>'
} >"$work/long-names.kml"
band_snapshot "$work/before.rgb"
click_main "${kml_button[@]}"
choose_file "$work/long-names.kml"
wait_for 15 new_status green || fail "the status line did not turn green for long-names.kml"
wait_for 15 contents_are 1 || fail "not the quiet lines and one amber line under the picture: $(contents_colours)"
white_lines "$contents_band" >"$work/lines"
[ "$(wc -l <"$work/lines")" -ge 2 ] || fail "the long contents line did not wrap: ink of its lines $(tr '\n' ';' <"$work/lines")"
while read -r left right; do
  # The panel's middle is column 360: the left and right ink of a centred line add up to 719.
  off_centre=$((left + right - 719))
  ((off_centre <= 6 && off_centre >= -6)) ||
    fail "a line of the wrapped contents is not centred: ink from $left to $right (all lines: $(tr '\n' ';' <"$work/lines"))"
done <"$work/lines"

step "closing the window ends the program with status 0"
"$closer" "$main"
wait_for_exit 15
expect_exit_status_0
[ "$(ls -A "$cwd")" = CE0001.INT ] || fail "the working directory holds: $(ls -A "$cwd")"
home_files >"$work/home.after"
diff "$work/home.before" "$work/home.after" >&2 || fail "files in HOME were added or changed"
echo "PASS$(dialog_retries_note)"
