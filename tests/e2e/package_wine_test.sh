#!/usr/bin/env bash
# The release zip as an operator gets it: unpacked into a fresh Wine prefix, the programs run
# from there. The CLI converts a file; the window starts, paints and closes with status 0.
# LOCALE (C.UTF-8 by default, or ru_RU.UTF-8) is Wine's language.
# Usage: package_wine_test.sh ZIP FIXTURE_DIR [LOCALE]
set -euo pipefail

zip_file=$(realpath "$1")
fixtures=$(realpath "$2")

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=wine_window.sh
source "$(dirname "$0")/wine_window.sh"
start_test "wine-zip${3:+-$3}"
use_wine
use_wine_locale "${3:-C.UTF-8}"

step "the zip holds the two programs and the README"
name=$(basename "$zip_file" .zip)
version=${name#quorvela-}
version=${version%-windows-x64}
listing=$(unzip -Z1 "$zip_file" | sort | tr '\n' ' ')
[ "$listing" = "$name/ $name/README.txt $name/quorvela-cli.exe $name/quorvela.exe " ] || fail "the zip holds: $listing"

step "the programs import only system DLLs; the window program is a GUI program with its manifest"
unzip -q "$zip_file" -d "$work/unpacked"
programs="$work/unpacked/$name"
for exe in quorvela.exe quorvela-cli.exe; do
  imports=$(x86_64-w64-mingw32-objdump -p "$programs/$exe" | awk '/DLL Name:/ { print toupper($3) }' | sort | tr '\n' ' ')
  for dll in $imports; do
    case "$dll" in
      KERNEL32.DLL | USER32.DLL | GDI32.DLL | OPENGL32.DLL | OLE32.DLL | SHELL32.DLL | MSVCRT.DLL | ADVAPI32.DLL) ;;
      *) fail "$exe imports $dll" ;;
    esac
  done
  strings "$programs/$exe" | grep '<longPathAware[^>]*>true<' >/dev/null || fail "$exe has no long-path manifest"
  strings -el "$programs/$exe" | grep -x "$version" >/dev/null || fail "$exe has no version block with version $version"
done
x86_64-w64-mingw32-objdump -p "$programs/quorvela.exe" | grep 'Subsystem.*(Windows GUI)' >/dev/null || fail "quorvela.exe is not a GUI program"
strings "$programs/quorvela.exe" | grep '>PerMonitorV2<' >/dev/null || fail "quorvela.exe is not per-monitor DPI aware"
echo "sizes: quorvela.exe $(stat -c %s "$programs/quorvela.exe") bytes, quorvela-cli.exe $(stat -c %s "$programs/quorvela-cli.exe") bytes"

step "a fresh prefix ($wine_locale) with the zip unpacked into it"
export HOME="$work/home"
mkdir -p "$HOME"
start_wine_prefix_in "$work/prefix"
installed="$WINEPREFIX/drive_c/Quorvela"
mkdir -p "$installed"
unzip -q "$zip_file" -d "$installed"
folder="$installed/$name"

step "the command line converts a file into its working folder"
cp "$fixtures/ZONE.KML" "$folder/"
# shellcheck disable=SC1003  # Windows paths: the backslashes are meant
out=$(cd "$folder" && timeout 60 "$wine" 'C:\Quorvela\'"$name"'\quorvela-cli.exe' convert ZONE.KML </dev/null 2>&1) ||
  fail "quorvela-cli failed: $out"
[ "$(printf '%s' "$out" | tr -d '\r')" = "Успешно: 2 точек записано, 0 ошибок, 16 байт -> CE0001.INT" ] || fail "quorvela-cli printed: $out"
bytes=$(file_hex "$folder/CE0001.INT")
[ "$bytes" = "$kml_bytes" ] || fail "CE0001.INT holds $bytes"

step "a failure prints the system's text in Wine's language, as UTF-8 into a pipe"
rc=0
out=$(cd "$folder" && timeout 60 "$wine" 'C:\Quorvela\'"$name"'\quorvela-cli.exe' convert NO-SUCH.KML </dev/null 2>&1) || rc=$?
[ "$rc" -ne 0 ] || fail "quorvela-cli converted a missing file"
out=$(printf '%s' "$out" | tr -d '\r')
case "$wine_locale" in
  ru_RU.UTF-8) expected="Ошибка: Файл не найден. (os error 2)" ;;
  *) expected="Ошибка: File not found. (os error 2)" ;;
esac
[ "$out" = "$expected" ] || fail "quorvela-cli printed: $out"

step "the window starts from there at 144 dpi, scaled by 1.5, and closes with status 0"
start_xvfb 1600x1200x24
start_window_manager
# Windows' display scale of 150 %: the window and everything ImGui draws grow by the content scale.
timeout 60 "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f </dev/null >/dev/null 2>&1 ||
  fail "cannot set the display scale"
# A fresh server, with no desktop process of reg.exe still going away while the window is made.
"$wineserver" -k >/dev/null 2>&1 || true
wait_for 20 wine_server_gone || fail "the Wine server did not stop"
"$wineserver" -p </dev/null >/dev/null 2>&1
# shellcheck disable=SC1003
(cd "$folder" && exec "$wine" 'C:\Quorvela\'"$name"'\quorvela.exe' >"$work/app.out" 2>"$work/app.err") &
app_pid=$!
find_main_window 30
# The widest row of button blue, and the count of white text pixels.
button_width_and_text() {
  import -window "$main" -depth 8 txt:- 2>/dev/null | awk -F'[(),:]' 'NR > 1 { y = $2 + 0; r = $4; g = $5; b = $6
    if (b > 90 && b > r + 40) blue[y]++
    if (r > 230 && g > 230 && b > 230) white++ }
    END { for (y in blue) if (blue[y] > widest) widest = blue[y]; print widest + 0, white + 0 }'
}
painted() { local width text; read -r width text < <(button_width_and_text); [ "$text" -gt 300 ] && [ "$width" -gt 0 ]; }
wait_for 30 painted || fail "the window shows no text"
size=$(xdotool getwindowgeometry "$main" | awk '/Geometry/ { print $2 }')
[ "$size" = 1080x1050 ] || fail "the window is $size at 144 dpi, expected 1080x1050 (720x700 scaled by 1.5)"
read -r button_width _ < <(button_width_and_text)
((button_width >= 445 && button_width <= 455)) || fail "the buttons are $button_width pixels wide at 144 dpi, expected 450"
wmctrl -i -c "$main"
wait_for_exit 20
expect_exit_status_0
[ "$(find "$folder" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' ')" = "CE0001.INT README.txt ZONE.KML quorvela-cli.exe quorvela.exe " ] ||
  fail "the program folder holds: $(ls -A "$folder")"
echo "PASS"
