#!/usr/bin/env bash
# The Windows window program as an operator uses it, under Wine: a fresh prefix, its own Xvfb
# with openbox, Wine's own IFileOpenDialog, paths pasted through the clipboard, clicks and keys
# through xdotool, files dropped by the tests' XDND drag source (Wine makes WM_DROPFILES of
# them), and the screen read from pixels: the status line, the picture and the lines under it
# (one quiet line for a clean file, amber warnings for one of many parts) and the grey notes (what
# can be dropped, before the first conversion; whose a picture kept after a failure is). Every
# wait is bounded. LOCALE (C.UTF-8 by default, or
# ru_RU.UTF-8) is Wine's language: in Russian the system's texts and the dialog are Russian too.
# Usage: gui_wine_test.sh QUORVELA_EXE FIXTURE_DIR XDND_DROP QUORVELA_CLI_EXE [LOCALE]
set -euo pipefail

exe=$(realpath "$1")
fixtures=$(realpath "$2")
drag=$(realpath "$3")
cli_exe=$(realpath "$4")

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=wine_window.sh
source "$(dirname "$0")/wine_window.sh"
start_test "wine-gui${5:+-$5}"
use_wine
use_wine_locale "${5:-C.UTF-8}"
now_ms() { date +%s%3N; }

step "start an X server with a window manager"
start_xvfb 1600x1200x24
export HOME="$work/home"
mkdir -p "$HOME"
start_window_manager

step "a fresh Wine prefix"
start_wine_prefix_in "$work/prefix"

# Inputs in a folder whose name has Cyrillic letters and a space; the working directory apart.
data="$work/Данные зоны"
cwd="$work/cwd"
mkdir -p "$cwd"
make_inputs "$data" points.txt
cp "$fixtures/zone-outline.kml" "$fixtures/kmlsamples.kml" "$data/"
data_files() { (cd "$data" && sha256sum -- *); }
data_files >"$work/data.before"
touch "$work/started"

step "start the window"
start_ms=$(now_ms)
# Mesa's shader cache stays off, as for the Linux window (start_window_program).
(cd "$cwd" && MESA_SHADER_CACHE_DISABLE=true exec "$wine" "$exe" >"$work/app.out" 2>"$work/app.err") &
app_pid=$!
find_main_window 30
# The screen is read from the program's window: the window manager places it.
capture=$main
status_wait=20
int_file_wait=20
[ "$(xdotool getwindowname "$main")" = Quorvela ] || fail "window title is '$(xdotool getwindowname "$main")'"

wait_for 30 painted || fail "the heading and three buttons were not drawn: $(screen_layout)"
echo "start-up to the painted window: $(($(now_ms) - start_ms)) ms"

read_layout
for run in $kml_run $txt_run $xml_run; do
  [ "$(height_of "$run")" -ge 30 ] || fail "a button is only $(height_of "$run") pixels high: $runs"
done
status_is none || fail "a status line is shown at start"

# The picture of CE0001.INT under the status band, found by its amber dots, and the lines
# under it (read_layout places both bands).
[ "$(preview_dots)" -eq 0 ] || fail "a picture is shown at start"
contents_are none || fail "lines under the picture at start: $(contents_colours)"
note_in "$status_band" || fail "no grey note of what can be dropped under the buttons at start: $(note_colours "$status_band") (grey, white)"

# A key held as long as a person holds it.
press() {
  xdotool keydown "$1"
  sleep 0.15
  xdotool keyup "$1"
  sleep 0.1
}
# The filter box of Wine's dialog, as its text's pixels in columns ("0" dark, "1" light), one
# column per line: Wine draws it at the same place in every dialog of this size.
filter_columns() {
  local size
  import -window "$dialog" -crop 90x14+505+439 +repage "$work/filter.png"
  convert "$work/filter.png" -threshold 50% -trim +repage "$work/filter.pgm"
  size=$(identify -format '%w %h' "$work/filter.pgm")
  # shellcheck disable=SC2020  # every space and newline becomes a newline
  convert "$work/filter.pgm" gray:- | od -An -v -tu1 | tr -s ' \n' '\n\n' | grep . | awk -v size="$size" '
      BEGIN { split(size, wh, " ") } { x = (NR - 1) % wh[1]; col[x] = col[x] ($1 > 127 ? 1 : 0) }
      END { for (x = 0; x < wh[1]; x++) print col[x] }'
}

step "KML by mouse: Wine's dialog shows the KML filter; a pasted Z: path converts, the line is green"
click "${kml_button[@]}"
focus_dialog
filter_columns >"$work/filter.kml"
choose_file "$data/ZONE.KML"
converted_to green "$kml_bytes"
wait_for 20 preview_shown || fail "no picture of CE0001.INT under the status line"
inset_shown || fail "no world map with the zone's box in the picture: $(inset_colours) (coast, mark pixels)"
wait_for 20 contents_are quiet || fail "not one quiet line under the picture: $(contents_colours) (white, amber, amber lines)"
no_note_in "$status_band" || fail "the note of what can be dropped stays after the first conversion: $(note_colours "$status_band")"

step "the window waits for events: idle CPU"
xdotool mousemove 1500 1100
sleep 1
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }
[[ "$(cat "/proc/$app_pid/comm")" == quorvela* ]] || fail "process $app_pid is $(cat "/proc/$app_pid/comm")"
ticks_before=$(cpu_ticks)
sleep 4
idle_percent=$(( ($(cpu_ticks) - ticks_before) * 100 / ($(getconf CLK_TCK) * 4) ))
echo "idle CPU: ${idle_percent}% of one core over 4 s"
[ "$idle_percent" -le 10 ] || fail "the idle window uses ${idle_percent}% of a core"

step "TXT by mouse; Escape cancels and changes nothing"
band_snapshot "$work/green.rgb"
click "${txt_button[@]}"
focus_dialog
filter_columns >"$work/filter.txt"
cancel_dialog
sleep 0.5
unchanged_since "$work/green.rgb" "$kml_bytes" "a cancelled dialog"
click "${txt_button[@]}"
choose_file "$data/points.txt"
converted_to green "$txt_bytes"
sleep 0.5
preview_snapshot "$work/preview.rgb"

step "a broken file turns the line red and keeps CE0001.INT and its picture, one line lower under a grey note"
click "${kml_button[@]}"
choose_file "$data/broken.kml"
converted_to red "$txt_bytes"
wait_for 20 note_in "$note_band" || fail "no grey note over the kept picture: $(note_colours "$note_band") (grey, white)"
preview_snapshot_moved "$work/preview_after_failure.rgb"
same_moved "$preview_band" "$work/preview.rgb" "$work/preview_after_failure.rgb" || fail "the picture changed after a failed conversion"

step "a click on the window while the dialog holds it is dropped, not replayed"
click "${kml_button[@]}"
focus_dialog
xdotool windowmove "$dialog" 800 300
sleep 0.3
click "${kml_button[@]}"
choose_file "$data/ZONE.KML"
if wait_for 3 dialog_id >/dev/null; then fail "a click on the frozen window opened the dialog again"; fi
converted_to green "$kml_bytes"
wait_for 20 no_note_in "$note_band" || fail "the grey note stays after a success: $(note_colours "$note_band")"

step "XML by keyboard: arrows move to the XML button, Return presses it"
focus_window "$main"
xdotool mousemove 1500 1100  # off the window, so that no button is hovered
band_snapshot "$work/before.rgb"
for _ in 1 2 3 4; do press Down; done  # the focus stops at the last button
xdotool key Return  # a quick tap, press and release together: it must still press the button
focus_dialog
filter_columns >"$work/filter.xml"
choose_file "$data/zones.xml"
converted_to green "$xml_bytes"

step "each dialog showed its own filter: KML, TXT, XML"
# The names are read from the pixels: three different texts, and "KML" and "XML" end alike.
for kind in kml txt xml; do [ -s "$work/filter.$kind" ] || fail "the $kind dialog showed no filter name"; done
! cmp -s "$work/filter.kml" "$work/filter.txt" || fail "the KML and TXT dialogs show the same filter"
! cmp -s "$work/filter.kml" "$work/filter.xml" || fail "the KML and XML dialogs show the same filter"
! cmp -s "$work/filter.txt" "$work/filter.xml" || fail "the TXT and XML dialogs show the same filter"
shared_tail=$(paste -d' ' <(tac "$work/filter.kml") <(tac "$work/filter.xml") |
  awk '$1 == $2 { n++; next } { exit } END { print n + 0 }')
kml_width=$(wc -l <"$work/filter.kml")
((shared_tail * 2 >= kml_width && shared_tail < kml_width)) ||
  fail "the KML and XML filter names do not end in the same letters ($shared_tail of $kml_width columns)"

step "a clean polygon: one quiet line under the picture, no warning"
click "${kml_button[@]}"
choose_file "$data/zone-outline.kml"
wait_for 20 new_status green || fail "the status line did not turn green anew for the zone's outline"
wait_for 20 contents_are quiet || fail "not one quiet line under the picture: $(contents_colours) (white, amber, amber lines)"

step "a file of many parts: its two warnings in amber under the quiet line"
click "${kml_button[@]}"
choose_file "$data/kmlsamples.kml"
wait_for 20 new_status green || fail "the status line did not turn green anew for kmlsamples.kml"
wait_for 20 contents_are 2 || fail "not two amber lines under the picture: $(contents_colours) (white, amber, amber lines)"

step "a failure keeps the picture and its lines"
preview_snapshot "$work/parts_preview.rgb"
contents_snapshot "$work/parts_contents.rgb"
click "${kml_button[@]}"
choose_file "$data/broken.kml"
wait_for 20 new_status red || fail "the status line did not turn red for broken.kml"
wait_for 20 note_in "$note_band" || fail "no grey note over the kept picture: $(note_colours "$note_band") (grey, white)"
preview_snapshot_moved "$work/parts_preview_after.rgb"
contents_snapshot_moved "$work/parts_contents_after.rgb"
same_moved "$preview_band" "$work/parts_preview.rgb" "$work/parts_preview_after.rgb" || fail "the picture changed after a failed conversion"
same_moved "$contents_band" "$work/parts_contents.rgb" "$work/parts_contents_after.rgb" ||
  fail "the lines under the picture changed after a failed conversion"

step "files dropped on the window: one of a known form converts, anything else turns the line red"
dropped green "$kml_bytes" "$data/ZONE.KML"
dropped red "$kml_bytes" "$data/zone.csv"
dropped green "$kml_bytes" "$data/zone.kmz"
dropped green "$txt_bytes" "$data/points.txt"
dropped red "$txt_bytes" "$data/ZONE.KML" "$data/zones.xml"
dropped green "$xml_bytes" "$data/zones.xml"
dropped red "$xml_bytes" "$data"
step "a GPX track and a GeoJSON feature dropped convert; malformed ones turn the line red and keep CE0001.INT"
# Written apart from the input folder, whose files are checked unchanged at the end.
more="$work/Другие форматы"
mkdir -p "$more"
gpx_bytes="70 AD 52 03 A8 1C 3E 02 60 C8 5F FF 48 E8 01 00 20 A1 07 00 40 42 0F 00"
printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' \
  '<gpx version="1.1" creator="Quorvela tests" xmlns="http://www.topografix.com/GPX/1/1">' \
  '  <trk><name>Обход</name><trkseg>' \
  '    <trkpt lat="55.75" lon="37.625"><ele>150.5</ele><time>2024-06-01T06:00:00Z</time></trkpt>' \
  '    <trkpt lat="-10.5" lon="0.125"/>' '    <trkpt lat="0.5" lon="1"><ele>2</ele></trkpt>' \
  '  </trkseg></trk>' '</gpx>' >"$more/track.gpx"
sed 's|</trkseg>|</trk>|' "$more/track.gpx" >"$more/broken.gpx"
geojson_bytes="90 57 97 03 A0 64 D1 01 30 08 A4 00 B8 17 FE FF"
printf '%s\n' '{"type":"Feature","properties":{"name":"Зона"},' \
  '"geometry":{"type":"LineString","coordinates":[[30.5,60.25],[-0.125,10.75,12]]}}' >"$more/zone.geojson"
printf '%s\n' '{"type":"Feature","geometry":{"type":"Point","coordinates":[30.5,60.25]}' >"$more/broken.geojson"
dropped green "$gpx_bytes" "$more/track.gpx"
dropped red "$gpx_bytes" "$more/broken.gpx"
dropped green "$geojson_bytes" "$more/zone.geojson"
dropped red "$geojson_bytes" "$more/broken.geojson"
step "   and the XML file again, which the steps below keep"
dropped green "$xml_bytes" "$data/zones.xml"

step "a drop on the window while its dialog holds it is dropped, not replayed"
band_snapshot "$work/frozen.rgb"
click "${kml_button[@]}"
focus_dialog
xdotool windowmove "$dialog" 800 300
timeout 30 "$drag" --no-wait 1 "$main" "$data/points.txt" 2>"$work/drag.err" &
drag_pid=$!
sleep 2
cancel_dialog
set +e
wait "$drag_pid"
rc=$?
set -e
[ "$rc" -eq 0 ] || fail "the drag source ended with $rc: $(cat "$work/drag.err")"
sleep 2  # time for a drop that was kept to be converted
unchanged_since "$work/frozen.rgb" "$xml_bytes" "the drop on the frozen window"

step "a system text in the status line ($wine_locale): red, and drawn as the CLI writes it"
# cli_error FOLDER ARGS...: the CLI's standard error in FOLDER, through a pipe; it must fail.
cli_error() {
  local folder=$1 rc=0
  shift
  (cd "$folder" && timeout 60 "$wine" "$(windows_path "$cli_exe")" "$@" </dev/null 2>&1 >/dev/null) >"$work/cli.err" || rc=$?
  [ "$rc" -ne 0 ] || fail "quorvela-cli $* succeeded"
  iconv -f UTF-8 -t UTF-8 "$work/cli.err" >/dev/null 2>&1 || fail "quorvela-cli's error through a pipe is not UTF-8: $(od -c "$work/cli.err" | head -n 5)"
  tr -d '\r' <"$work/cli.err"
}
# The same text in Wine's English, for the Russian run to tell the two apart.
cli_error_in_english() { LANG=C.UTF-8 cli_error "$@"; }
missing="$data/нет такого файла.kml"
mkdir -p "$work/cli"
missing_text=$(cli_error "$work/cli" convert "$(windows_path "$missing")")
echo "   the CLI: $missing_text"
(cd "$work/cli" && timeout 60 "$wine" "$(windows_path "$cli_exe")" convert "$(windows_path "$missing")" </dev/null \
  >/dev/null 2>"$work/cli-file.err") || true
[ "$(tr -d '\r' <"$work/cli-file.err")" = "$missing_text" ] || fail "quorvela-cli wrote into a file: $(cat "$work/cli-file.err")"
case "$wine_locale" in
  ru_RU.UTF-8) [ "$missing_text" = "Ошибка: Файл не найден. (os error 2)" ] || fail "the CLI's text for a missing file: $missing_text" ;;
  *) [ "$missing_text" = "Ошибка: File not found. (os error 2)" ] || fail "the CLI's text for a missing file: $missing_text" ;;
esac
others=("$(without_cyrillic "$missing_text")")
[ "$wine_locale" = C.UTF-8 ] || others+=("$(cli_error_in_english "$work/cli" convert "$(windows_path "$missing")")")
dropped red "$xml_bytes" "$missing"
drawn_text_is "$missing_text" "${others[@]}"

if wine_read_only_enforced; then
  chmod a-w "$cwd/CE0001.INT"
  readonly_text=$(cli_error "$cwd" convert "$(windows_path "$data/points.txt")")
  echo "   the CLI: $readonly_text"
  [[ "$readonly_text" == *"(os error 5)" ]] || fail "the CLI's text for a read-only CE0001.INT: $readonly_text"
  others=("$(without_cyrillic "$readonly_text")")
  [ "$wine_locale" = C.UTF-8 ] || others+=("$(cli_error_in_english "$cwd" convert "$(windows_path "$data/points.txt")")")
  click "${txt_button[@]}"
  choose_file "$data/points.txt"
  converted_to red "$xml_bytes"
  drawn_text_is "$readonly_text" "${others[@]}"
  chmod u+w "$cwd/CE0001.INT"
else
  echo "   NOT SHOWN: a read-only CE0001.INT; Wine's server here may write any file (root with CAP_DAC_OVERRIDE)"
fi

step "closing the window ends the program with status 0"
wmctrl -i -c "$main"
wait_for_exit 20
expect_exit_status_0

step "nothing is written but CE0001.INT"
[ "$(ls -A "$cwd")" = CE0001.INT ] || fail "the working directory holds: $(ls -A "$cwd")"
data_files | diff "$work/data.before" - >&2 || fail "the input folder changed"
# In the prefix only Wine's own registry files may change.
written=$(cd "$WINEPREFIX" && find . -type f -newer "$work/started" ! -name '*.reg' | sort)
[ -z "$written" ] || fail "files written in the Wine prefix: $written"
echo "PASS"
