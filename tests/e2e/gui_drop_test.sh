#!/usr/bin/env bash
# Files dropped on the real window: its own Xvfb, a fresh HOME and working directory, the drops
# made by the XDND drag source of the tests, the status line and the grey notes (what can be
# dropped, whose the kept picture is) read from screenshot pixels and
# CE0001.INT compared byte for byte. Every wait is bounded.
# Usage: gui_drop_test.sh QUORVELA XDND_DROP FIXTURE_DIR
set -euo pipefail

app=$(realpath "$1")
drag=$(realpath "$2")
fixtures=$(realpath "$3")

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
start_test drop

step "start a bare X server and the window"
start_xvfb 1280x1024x24
make_home_and_cwd
start_window_program "$app"
find_main_window 20

# Inputs in a folder whose name has Cyrillic letters and a space.
data="$work/Данные зоны"
make_inputs "$data" points.TXT

kml_button=(360 106)
wait_for 15 heading_painted || fail "the heading was not drawn"
status_is none || fail "a status line is shown at start"
note_in "$status_band" || fail "no grey note of what can be dropped under the buttons at start: $(note_colours "$status_band") (grey, white)"

step "good drops convert, wrong ones turn the line red and keep CE0001.INT"
step "   a KML file"
dropped green "$kml_bytes" "$data/ZONE.KML"
no_note_in "$status_band" || fail "the note of what can be dropped stays after the first drop: $(note_colours "$status_band")"
step "   a file of another kind: the kept picture is noted as the previous file's"
dropped red "$kml_bytes" "$data/zone.csv"
wait_for 15 note_in "$note_band" || fail "no grey note over the kept picture: $(note_colours "$note_band") (grey, white)"
step "   a TXT file, its extension in capitals: the note goes"
dropped green "$txt_bytes" "$data/points.TXT"
wait_for 15 no_note_in "$note_band" || fail "the grey note stays after a success: $(note_colours "$note_band")"
step "   two files at once"
dropped red "$txt_bytes" "$data/ZONE.KML" "$data/zones.xml"
step "   an XML file"
dropped green "$xml_bytes" "$data/zones.xml"
step "   a folder"
dropped red "$xml_bytes" "$data"
step "   a KMZ archive: the KML inside it"
dropped green "$kml_bytes" "$data/zone.kmz"
step "   a broken KML file: the reader's error"
dropped red "$kml_bytes" "$data/broken.kml"
step "   XML zones saved in UTF-16 (big-endian, with its mark): as the UTF-8 file"
{ printf '\xFE\xFF'; iconv -f UTF-8 -t UTF-16BE "$data/zones.xml"; } >"$data/zones-utf16.xml"
dropped green "$xml_bytes" "$data/zones-utf16.xml"
step "   a KML file saved in UTF-16 (little-endian, with its mark): as the UTF-8 file"
{ printf '\xFF\xFE'; iconv -f UTF-8 -t UTF-16LE "$data/ZONE.KML"; } >"$data/zone-utf16.kml"
dropped green "$kml_bytes" "$data/zone-utf16.kml"
step "   a GPX track of three points (the line before held two): its points, what a point holds passed over"
gpx_bytes="70 AD 52 03 A8 1C 3E 02 60 C8 5F FF 48 E8 01 00 20 A1 07 00 40 42 0F 00"
printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' \
  '<gpx version="1.1" creator="Quorvela tests" xmlns="http://www.topografix.com/GPX/1/1">' \
  '  <trk><name>Обход</name><trkseg>' \
  '    <trkpt lat="55.75" lon="37.625"><ele>150.5</ele><time>2024-06-01T06:00:00Z</time></trkpt>' \
  '    <trkpt lat="-10.5" lon="0.125"/>' '    <trkpt lat="0.5" lon="1"><ele>2</ele></trkpt>' \
  '  </trkseg></trk>' '</gpx>' >"$data/track.gpx"
dropped green "$gpx_bytes" "$data/track.gpx"
step "   a malformed GPX file: the reader's error, the GPX records kept"
sed 's|</trkseg>|</trk>|' "$data/track.gpx" >"$data/broken.gpx"
dropped red "$gpx_bytes" "$data/broken.gpx"
step "   the KML file again, which the steps below keep"
dropped green "$kml_bytes" "$data/ZONE.KML"

# frozen_drag EXPECTED_EXIT DRAG_OPTION...: opens the KML dialog, drags points.TXT onto the
# main window while the dialog holds it, cancels the dialog; nothing may change.
frozen_drag() {
  local expected_exit=$1 drag_pid rc
  shift
  band_snapshot "$work/frozen.rgb"
  click_main "${kml_button[@]}"
  wait_for_dialog
  timeout 30 "$drag" "$@" "$main" "$data/points.TXT" 2>"$work/drag.err" &
  drag_pid=$!
  sleep 3  # the drag is made and, when released, dropped while the dialog is open
  cancel_dialog
  set +e
  wait "$drag_pid"
  rc=$?
  set -e
  [ "$rc" -eq "$expected_exit" ] || fail "the drag source ended with $rc, expected $expected_exit: $(cat "$work/drag.err")"
  sleep 2  # time for a drop that was kept to be converted
  unchanged_since "$work/frozen.rgb" "$kml_bytes" "the drag on the frozen window"
}
step "a drag onto the window while its dialog holds it is not taken"
step "   a source that waits for the window's answer: it gets none and leaves"
frozen_drag 3 --status-timeout 2
step "   a release at once: the window takes the drop after the dialog and drops it"
frozen_drag 0 --no-wait 1
step "   and the window takes the next drop"
dropped green "$txt_bytes" "$data/points.TXT"

step "GeoJSON: a Feature converts, a malformed file turns the line red and keeps CE0001.INT"
printf '%s\n' '{"type":"Feature","properties":{"name":"Зона"},' \
  '"geometry":{"type":"LineString","coordinates":[[30.5,60.25],[-0.125,10.75,12]]}}' >"$data/zone.geojson"
printf '%s\n' '{"type":"Feature","geometry":{"type":"Point","coordinates":[30.5,60.25]}' >"$data/broken.geojson"
geojson_bytes="90 57 97 03 A0 64 D1 01 30 08 A4 00 B8 17 FE FF"
step "   a .geojson file"
dropped green "$geojson_bytes" "$data/zone.geojson"
step "   a GeoJSON file cut short"
dropped red "$geojson_bytes" "$data/broken.geojson"
step "   a .json file, after an XML one so that its bytes show it converted"
dropped green "$xml_bytes" "$data/zones.xml"
cp "$data/zone.geojson" "$data/ZONE.JSON"
dropped green "$geojson_bytes" "$data/ZONE.JSON"

kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=""
[ "$(ls -A "$cwd")" = CE0001.INT ] || fail "the working directory holds: $(ls -A "$cwd")"
echo "PASS$(dialog_retries_note)"
