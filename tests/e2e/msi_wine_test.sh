#!/usr/bin/env bash
# The Windows Installer package as IT deploys it, in a fresh Wine prefix: a silent install, the
# Start menu's shortcut read through the shell (target, icon, working folder), the Uninstall
# entry; the window started through that shortcut converts a file chosen in Wine's dialog under
# a Cyrillic path into the user's Documents; a package of a higher version, built here, replaces
# it and leaves one entry; the older one is then refused; a silent uninstall leaves nothing of
# the program's but the operator's CE0001.INT. Every wait is bounded.
# Usage: msi_wine_test.sh MSI ICON FIXTURE_DIR READ_SHORTCUT_EXE [LOCALE]
set -euo pipefail

msi=$(realpath "$1")
icon=$(realpath "$2")
fixtures=$(realpath "$3")
read_shortcut=$(realpath "$4")
here="$(cd "$(dirname "$0")" && pwd)"
make_msi="$here/../../packaging/windows/make-msi"

# shellcheck source=lib.sh
source "$here/lib.sh"
# shellcheck source=wine_window.sh
source "$here/wine_window.sh"
start_test "wine-msi${5:+-$5}"
use_wine
use_wine_locale "${5:-C.UTF-8}"

name=$(basename "$msi" .msi)
version=${name#quorvela-}
version=${version%-windows-x64}
[[ "$version" =~ ^([0-9]+)\.([0-9]+)\.([0-9]+)$ ]] || fail "no x.y.z version in the package's name $name"
next_version="${BASH_REMATCH[1]}.${BASH_REMATCH[2]}.$((BASH_REMATCH[3] + 1))"

# table MSI TABLE: the table's rows (after its three header lines), tab-separated, in UTF-8.
table() { msiinfo export "$1" "$2" | tail -n +4 | tr -d '\r'; }
property() { table "$1" Property | awk -F'\t' -v name="$2" '$1 == name { print $2 }'; }

step "the package: per machine, Russian, the shortcut into Documents, the upgrade rows"
[ "$(property "$msi" ALLUSERS)" = 1 ] || fail "the package is not per machine (ALLUSERS is '$(property "$msi" ALLUSERS)')"
[ "$(property "$msi" ProductName)" = Quorvela ] || fail "the product is named '$(property "$msi" ProductName)'"
[ "$(property "$msi" ProductVersion)" = "$version" ] || fail "the product's version is '$(property "$msi" ProductVersion)'"
[ "$(property "$msi" ProductLanguage)" = 1049 ] || fail "the product's language is '$(property "$msi" ProductLanguage)'"
[ "$(property "$msi" ARPPRODUCTICON)" = quorvela.ico ] || fail "no ARPPRODUCTICON"
msiinfo suminfo "$msi" | grep -qx 'Template: x64;1049' || fail "the summary: $(msiinfo suminfo "$msi" | grep Template)"
msiinfo export "$msi" _ForceCodepage | tr -d '\r\0' | grep -q $'^1251\t_ForceCodepage$' || fail "the package's code page is not 1251"
shortcut_row=$(table "$msi" Shortcut)
# Directory, name, target, icon, working folder.
[ "$(awk -F'\t' '{ print $2 "|" $3 "|" $5 "|" $9 "|" $12 }' <<<"$shortcut_row")" = \
  "ProgramMenuFolder|Quorvela|[INSTALLDIR]quorvela.exe|quorvela.ico|PersonalFolder" ] || fail "the shortcut's row: $shortcut_row"
upgrade_rows=$(table "$msi" Upgrade | cut -f2-5 | tr '\t\n' ',;')
# Older versions and this one (1 + 512: maximum inclusive) are replaced; newer ones (2: only
# detected) stop the install.
[ "$upgrade_rows" = ",$version,,513;$version,,,2;" ] || fail "the Upgrade rows (min,max,language,attributes): $upgrade_rows"
downgrade_text=$(table "$msi" LaunchCondition | awk -F'\t' '$1 == "NOT WIX_DOWNGRADE_DETECTED" { print $2 }')
[ "$downgrade_text" = "Уже установлена более новая версия Quorvela. Сначала удалите её." ] ||
  fail "the downgrade's message: '$downgrade_text'"

step "a fresh prefix ($wine_locale)"
export HOME="$work/home"
mkdir -p "$HOME"
# The display first: Wine's desktop process, started by the first wineboot, keeps the display
# it found then, and a program the shell starts later through a shortcut draws on that one.
start_xvfb 1280x1024x24
start_window_manager
start_wine_prefix_in "$work/prefix"
touch "$work/started"

# msiexec ARGS...: its exit status (Wine's exit status is the code's low byte: 1603 is 67).
msiexec() {
  local rc=0
  timeout 300 "$wine" msiexec "$@" </dev/null >/dev/null 2>&1 || rc=$?
  echo "$rc"
}
# unix_path 'C:\...': the file of the prefix.
unix_path() {
  local path=${1//\\//}
  case "$path" in
    [Cc]:/*) printf '%s/drive_c/%s' "$WINEPREFIX" "${path:3}" ;;
    *) fail "not a path of drive C: $1" ;;
  esac
}
# log_property LOG NAME: a property's value as msiexec's log records it.
log_property() { tr -d '\r' <"$(unix_path "$1")" | sed -n "s/^Property(S): $2 = //p" | head -n1; }
reg_query() { timeout 60 "$wine" reg query "$@" </dev/null 2>/dev/null | tr -d '\r'; }
# reg.exe ends with 1 for a key that is not there (and says so on its standard output).
reg_key_exists() { timeout 60 "$wine" reg query "$1" </dev/null >/dev/null 2>&1; }
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# Every Uninstall entry named Quorvela, as "KEY VERSION".
our_entries() {
  reg_query "$uninstall_key" /s | awk '/^HKEY_/ { key = $0 } $1 == "DisplayName" && $3 == "Quorvela" { print key }' |
    while read -r key; do echo "${key##*\\} $(reg_query "$key" /v DisplayVersion | awk '$1 == "DisplayVersion" { print $3 }')"; done
}
entry_value() { reg_query "$uninstall_key\\$1" /v "$2" | awk -v name="$2" '$1 == name { $1 = ""; $2 = ""; sub(/^  /, ""); print }'; }
installed="$WINEPREFIX/drive_c/Program Files/Quorvela"

step "a silent install (/qn)"
rc=$(msiexec /i "$(windows_path "$msi")" /qn /l*v 'C:\install.log')
[ "$rc" = 0 ] || fail "msiexec /i ended with $rc: $(tail -n 20 "$(unix_path 'C:\install.log')")"
msiextract -C "$work/packed" "$msi" >/dev/null || fail "msiextract cannot read $msi"
[ "$(ls "$installed" | tr '\n' ' ')" = "README.txt quorvela-cli.exe quorvela.exe " ] ||
  fail "Program Files\\Quorvela holds: $(ls -A "$installed")"
for file in README.txt quorvela-cli.exe quorvela.exe; do
  cmp -s "$installed/$file" "$work/packed/Quorvela/$file" || fail "the installed $file is not the packed one"
done
grep -q "Quorvela $version " "$installed/README.txt" || fail "the README does not name version $version"

step "the shortcut: in the Start menu, to the program, with its icon, working in Documents"
menu=$(log_property 'C:\install.log' ProgramMenuFolder)
documents=$(log_property 'C:\install.log' PersonalFolder)
[ -n "$menu" ] && [ -n "$documents" ] || fail "the install log names no ProgramMenuFolder or PersonalFolder"
echo "ProgramMenuFolder: $menu; PersonalFolder: $documents"
shortcut="${menu}Quorvela.lnk"
[ -f "$(unix_path "$shortcut")" ] || fail "no $shortcut"
links=$(cd "$WINEPREFIX/drive_c" && find . -iname '*.lnk' -newer "$work/started" | sort | tr '\n' ' ')
[ "$links" = "./$(printf '%s' "${shortcut:3}" | tr '\\' /) " ] ||
  fail "shortcuts made by the install: $links"
timeout 60 "$wine" "$(windows_path "$read_shortcut")" "$shortcut" </dev/null >"$work/shortcut.txt" 2>"$work/shortcut.err" ||
  fail "read_shortcut failed: $(cat "$work/shortcut.err")"
tr -d '\r' <"$work/shortcut.txt" >"$work/shortcut.lines"
cat "$work/shortcut.lines"
shortcut_field() { sed -n "s/^$1=//p" "$work/shortcut.lines"; }
[ "$(shortcut_field target)" = 'C:\Program Files\Quorvela\quorvela.exe' ] || fail "the shortcut's target is '$(shortcut_field target)'"
[ "$(shortcut_field working)" = "$documents" ] || [ "$(shortcut_field working)\\" = "$documents" ] ||
  fail "the shortcut works in '$(shortcut_field working)', not in Documents ($documents)"
[ "$(shortcut_field description)" = "Перевод файлов зоны в CE0001.INT" ] || fail "the shortcut's description: '$(shortcut_field description)'"
icon_file=$(shortcut_field icon)
icon_file=${icon_file%,*}
cmp -s "$(unix_path "$icon_file")" "$icon" || fail "the shortcut's icon $icon_file is not the program's icon"

step "the Uninstall entry: name, version, publisher, icon, size"
product_code=$(property "$msi" ProductCode)
[ "$(our_entries)" = "$product_code $version" ] || fail "the Uninstall entries of Quorvela: $(our_entries)"
[ "$(entry_value "$product_code" Publisher)" = "Quorvela maintainers" ] || fail "the publisher is '$(entry_value "$product_code" Publisher)'"
[ "$(entry_value "$product_code" UninstallString)" = "MsiExec.exe /X$product_code" ] ||
  fail "the uninstall command is '$(entry_value "$product_code" UninstallString)'"
# Windows Installer writes EstimatedSize from its costing of the files; Wine's writes 0 there,
# and both write the package's ARPSIZE as Size.
estimated_kb=$(($(entry_value "$product_code" EstimatedSize)))
size_kb=$(entry_value "$product_code" Size)
files_kb=$(( ($(cat "$installed"/* | wc -c) + 1023) / 1024 ))
echo "EstimatedSize: $estimated_kb KiB, Size: $size_kb KiB; the installed files: $files_kb KiB"
[ "$size_kb" = "$files_kb" ] || fail "the entry's Size is '$size_kb', the files take $files_kb KiB"
((estimated_kb == 0 || estimated_kb >= files_kb)) || fail "the entry's EstimatedSize ($estimated_kb KiB) is less than the files' ($files_kb KiB)"
# Apps & features takes the icon from the product's registration (ARPPRODUCTICON).
# The registry's form of a product code: each group's hex digits reversed, the last bytes swapped.
packed() {
  echo "${1//[\{\}-]/}" | awk '{
  s = substr($0, 1, 8); out = ""; for (i = 8; i >= 1; i--) out = out substr(s, i, 1)
  s = substr($0, 9, 4); for (i = 4; i >= 1; i--) out = out substr(s, i, 1)
  s = substr($0, 13, 4); for (i = 4; i >= 1; i--) out = out substr(s, i, 1)
  for (i = 17; i <= 32; i += 2) out = out substr($0, i + 1, 1) substr($0, i, 1)
  print out }'
}
packed_code=$(packed "$product_code")
product_icon=$(reg_query "HKLM\\Software\\Classes\\Installer\\Products\\$packed_code" /v ProductIcon |
  awk '$1 == "ProductIcon" { $1 = ""; $2 = ""; sub(/^  /, ""); print }')
[ -n "$product_icon" ] || fail "the product's registration ($packed_code) has no ProductIcon"
cmp -s "$(unix_path "$product_icon")" "$icon" || fail "the product's icon $product_icon is not the program's icon"

step "the window started through the shortcut converts a file chosen in the dialog into Documents"
cwd=$(unix_path "$documents")
cwd=$(realpath "$cwd")
echo "Documents is $cwd on the host"
[ ! -e "$cwd/CE0001.INT" ] || fail "Documents holds a CE0001.INT before the conversion"
data="$work/Данные зоны"
make_inputs "$data" points.txt
# Wine's shell opens the shortcut as Explorer would. start returns at once for a shortcut (the
# shell hands it no process to wait for), so the program is followed by its window's pid.
(cd "$work" && exec "$wine" start /wait "$shortcut" >"$work/app.out" 2>"$work/app.err") &
start_pid=$!
wait_for 90 main_window_shown ||
  fail "no window titled Quorvela; start: $(if kill -0 "$start_pid" 2>/dev/null; then echo running; else echo ended; fi); its output: $(tail -n 20 "$work/app.out" "$work/app.err" 2>/dev/null)"
app_pid=$(xdotool getwindowpid "$main" 2>/dev/null) || fail "the window has no _NET_WM_PID"
[[ "$(cat "/proc/$app_pid/comm" 2>/dev/null)" == quorvela* ]] || fail "the window's process $app_pid is $(cat "/proc/$app_pid/comm" 2>/dev/null)"
# Its status is not the program's: Wine 10's start ends with 3 for a shortcut it opened, Wine 8's
# with 0. The window's process above and CE0001.INT in Documents below are what count.
start_status=0
wait "$start_pid" || start_status=$?
echo "start ended with status $start_status"
capture=$main
status_wait=20
int_file_wait=20
wait_for 30 painted || fail "the heading and three buttons were not drawn: $(screen_layout)"
read_layout
click "${kml_button[@]}"
choose_file "$data/ZONE.KML"
converted_to green "$kml_bytes"
wmctrl -i -c "$main"
# Not this shell's child: its exit status cannot be read, only that it ends.
wait_for 30 app_exited || fail "the program did not end after its window was closed"
app_pid=""
[ ! -e "$installed/CE0001.INT" ] || fail "CE0001.INT was written into Program Files"

step "a package of the same version, built again, replaces this one: one entry"
same_msi="$work/same/quorvela-$version-windows-x64.msi"
mkdir -p "$work/same"
"$make_msi" "$work/packed/Quorvela" "$version" "$icon" "$same_msi" || fail "make-msi could not build version $version again"
same_code=$(property "$same_msi" ProductCode)
[ "$same_code" != "$product_code" ] || fail "the package built again has the same product code $product_code"
rc=$(msiexec /i "$(windows_path "$same_msi")" /qn /l*v 'C:\same.log')
[ "$rc" = 0 ] || fail "installing the package built again ended with $rc: $(tail -n 20 "$(unix_path 'C:\same.log')")"
[ "$(our_entries)" = "$same_code $version" ] || fail "after installing it again the Uninstall entries are: $(our_entries)"
! reg_key_exists "HKLM\\Software\\Classes\\Installer\\Products\\$packed_code" || fail "the first build's registration is left"
product_code=$same_code
packed_code=$(packed "$product_code")

step "a package of version $next_version replaces this one: one entry, the new files"
mkdir -p "$work/next"
cp "$work/packed/Quorvela/quorvela.exe" "$work/packed/Quorvela/quorvela-cli.exe" "$work/next/"
sed "s/Quorvela $version /Quorvela $next_version /" "$work/packed/Quorvela/README.txt" >"$work/next/README.txt"
next_msi="$work/quorvela-$next_version-windows-x64.msi"
"$make_msi" "$work/next" "$next_version" "$icon" "$next_msi" || fail "make-msi could not build version $next_version"
next_code=$(property "$next_msi" ProductCode)
[ "$next_code" != "$product_code" ] || fail "both packages have the product code $product_code"
next_packed_code=$(packed "$next_code")
rc=$(msiexec /i "$(windows_path "$next_msi")" /qn /l*v 'C:\upgrade.log')
[ "$rc" = 0 ] || fail "the upgrade ended with $rc: $(tail -n 20 "$(unix_path 'C:\upgrade.log')")"
[ "$(our_entries)" = "$next_code $next_version" ] || fail "after the upgrade the Uninstall entries are: $(our_entries)"
grep -q "Quorvela $next_version " "$installed/README.txt" || fail "the upgrade left the old README"
[ "$(ls "$installed" | tr '\n' ' ')" = "README.txt quorvela-cli.exe quorvela.exe " ] ||
  fail "after the upgrade Program Files\\Quorvela holds: $(ls -A "$installed")"
[ -f "$(unix_path "$shortcut")" ] || fail "the upgrade left no shortcut"

step "the older package over the newer one is refused"
rc=$(msiexec /i "$(windows_path "$msi")" /qn /l*v 'C:\downgrade.log')
# 1603, the installation failed, as its low byte.
[ "$rc" = 67 ] || fail "installing $version over $next_version ended with $rc, not 1603"
# The log can reach the disk a moment after msiexec returns: read it again for up to 10 s.
downgrade_seen() { tr -d '\r' <"$(unix_path 'C:\downgrade.log')" | grep -q "WIX_DOWNGRADE_DETECTED = $next_code"; }
for _ in $(seq 20); do downgrade_seen && break; sleep 0.5; done
downgrade_seen ||
  fail "the refusal was not the downgrade's (expected WIX_DOWNGRADE_DETECTED = $next_code): $(grep -a 'DETECTED\|Found application\|LaunchConditions' "$(unix_path 'C:\downgrade.log')")"
[ "$(our_entries)" = "$next_code $next_version" ] || fail "after the refused downgrade the entries are: $(our_entries)"
grep -q "Quorvela $next_version " "$installed/README.txt" || fail "the refused downgrade changed the README"

step "a silent uninstall leaves no file, shortcut or registry entry, and keeps CE0001.INT"
rc=$(msiexec /x "$next_code" /qn /l*v 'C:\uninstall.log')
[ "$rc" = 0 ] || fail "msiexec /x ended with $rc: $(tail -n 20 "$(unix_path 'C:\uninstall.log')")"
[ ! -e "$installed" ] || fail "Program Files\\Quorvela is still there: $(ls -A "$installed")"
left=$(cd "$WINEPREFIX/drive_c" && find . -newer "$work/started" \( -iname '*quorvela*' -o -iname '*.lnk' -o -iname '*.msi' \) | sort | tr '\n' ' ')
[ -z "$left" ] || fail "left after the uninstall: $left"
[ -z "$(our_entries)" ] || fail "Uninstall entries left: $(our_entries)"
! reg_key_exists 'HKLM\Software\Quorvela' || fail "HKLM\\Software\\Quorvela is still there: $(reg_query 'HKLM\Software\Quorvela' /s)"
! reg_key_exists "HKLM\\Software\\Classes\\Installer\\Products\\$packed_code" || fail "the older version's registration is left"
! reg_key_exists "HKLM\\Software\\Classes\\Installer\\Products\\$next_packed_code" || fail "the product's registration is left"
[ "$(file_hex "$cwd/CE0001.INT")" = "$kml_bytes" ] || fail "the operator's CE0001.INT in Documents holds $(file_hex "$cwd/CE0001.INT")"
echo "PASS"
