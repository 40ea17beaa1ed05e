#!/usr/bin/env bash
# The window program under long use: one process, STEPS conversions in a row through the real GTK
# dialog on its own Xvfb, cycling through successes of the three forms, failures and cancelled
# dialogs. After every step the status line (read from screenshot pixels) and CE0001.INT must be
# what that step gives; the resident memory after the last step may exceed that after the first
# 20 by 2 MiB at most, and the open descriptors (/proc/PID/fd) must not grow.
# Usage: gui_soak_test.sh QUORVELA X11_CLOSE_WINDOW [STEPS]   (STEPS: default 200, at least 25)
# Under AddressSanitizer (QUORVELA_SANITIZED=1) leaks are reported at exit, with the toolkit's own
# suppressed by name (lsan.supp beside this script), and any report fails the test.
set -euo pipefail

app=$(realpath "$1")
closer=$(realpath "$2")
steps=${3:-200}
[ "$steps" -ge 25 ] || { echo "at least 25 steps: memory is compared after the 20th and the last" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/qsoak-XXXXXX")
xvfb_pid=""
app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL (step ${step_number:-0}): $*" >&2
  if [ -n "$xvfb_pid" ] && import -window root "$work/failure.png" 2>/dev/null; then
    cp "$work/failure.png" "${TMPDIR:-/tmp}/quorvela-soak-failure.png"
    echo "screen at the failure: ${TMPDIR:-/tmp}/quorvela-soak-failure.png" >&2
  fi
  if [ -f "$work/app.err" ]; then cp "$work/app.err" "${TMPDIR:-/tmp}/quorvela-soak-stderr.txt"; echo "--- program stderr (whole: ${TMPDIR:-/tmp}/quorvela-soak-stderr.txt):" >&2; tail -50 "$work/app.err" >&2; fi
  exit 1
}

# Full stacks for every allocation (the toolkit's libraries have no frame pointers, and the leak
# suppressions match on function names) make the sanitized program several times slower.
patience=1
if [ "${QUORVELA_SANITIZED:-0}" = 1 ]; then patience=2; fi
wait_for() {
  local deadline=$((SECONDS + $1 * patience))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# Inputs with short paths (they are typed), and what each success writes.
in="$work/in"
mkdir -p "$in"
printf '<kml><Placemark><coordinates>37.617778,55.755826,0 30.3141,59.9386</coordinates></Placemark></kml>\n' >"$in/ok.kml"
printf '<kml><Placemark><coordinates>37.6,55.7</coordinates></Document></kml>\n' >"$in/bad.kml"
printf '<Zones>\n  <Zone lat="59.9386" lon="30.3141"/>\n</Zones>\n' >"$in/ok.xml"
printf '30.5,60.25\n' >"$in/ok.txt"
printf 'x,1\n' >"$in/bad.txt"
kml_bytes="32 C4 52 03 72 00 3E 02 28 97 92 03 74 8E CE 01"
xml_bytes="28 97 92 03 74 8E CE 01"
txt_bytes="90 57 97 03 A0 64 D1 01"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
xvfb_pid=$!
has_display_number() { [ -s "$work/display" ]; }
wait_for 10 has_display_number || fail "Xvfb did not start: $(cat "$work/xvfb.err")"
export DISPLAY=":$(head -n1 "$work/display")"

home="$work/home"
cwd="$work/cwd"
mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$cwd"
mkdir -m 700 "$work/run"
sanitizer_env=()
if [ "${QUORVELA_SANITIZED:-0}" = 1 ]; then
  sanitizer_env=(ASAN_OPTIONS="detect_leaks=1:exitcode=23"
                 LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=1")
fi
(cd "$cwd" && exec env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$work/run" DISPLAY="$DISPLAY" \
  LANG=C.UTF-8 GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 "${sanitizer_env[@]}" \
  "$app" >"$work/app.out" 2>"$work/app.err") &
app_pid=$!
main=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quorvela$' | head -n1) || fail "no window titled Quorvela"
# The program itself: the subshell execs env, which execs it, so the pid is the same.
pid=$app_pid

declare -A buttons=([kml]="360 106" [txt]="360 150" [xml]="360 194")
status_band=720x60+0+222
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
  esac
}
band_snapshot() { import -window root -crop "$status_band" +repage "rgb:$1"; }
click() {
  xdotool windowfocus --sync "$main"
  xdotool mousemove --window "$main" $1
  sleep 0.1
  xdotool click 1
}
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
type_path() {
  xdotool key --clearmodifiers ctrl+l
  sleep 0.2
  xdotool key --clearmodifiers ctrl+a  # whatever the entry holds is typed over
  xdotool type --delay 10 "$1"
  sleep 0.4  # GTK completes the typed path before it takes Return
}
# Under load GTK may not take the first Return while it still completes the path: Return is
# pressed again, then the path typed anew, four tries in all, each waited for 8 s.
choose_file() {
  focus_dialog
  type_path "$1"
  local attempt
  for attempt in 1 2 3 4; do
    xdotool key Return
    if wait_for 8 dialog_closed; then return 0; fi
    echo "   step $step_number: the dialog is still open after Return (try $attempt of 4)"
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    if [ "$attempt" -eq 2 ]; then type_path "$1"; fi
  done
  fail "the file dialog did not close after choosing $1"
}
# Escape too may be lost under load: pressed again while the dialog stays open, three times.
cancel_dialog() {
  focus_dialog
  sleep 0.2
  local attempt
  for attempt in 1 2 3; do
    xdotool key Escape
    if wait_for 5 dialog_closed; then return 0; fi
    echo "   step $step_number: the dialog is still open after Escape (try $attempt of 3)"
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  done
  fail "the file dialog did not close on Escape"
}
int_file_hex() { od -An -v -tx1 "$cwd/CE0001.INT" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//' | tr a-f A-F; }
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }
fd_count() { find "/proc/$pid/fd" -mindepth 1 -maxdepth 1 | wc -l; }

heading_band=720x40+0+25
painted() { [ "$(import -window root -crop "$heading_band" +repage txt:- 2>/dev/null | grep -c '#FFFFFF')" -gt 100 ]; }
wait_for 30 painted || fail "the heading was not drawn"

# The cycle: every step turns the status to the other colour, or is a cancel that must leave
# it as it was, so a stale status line can never pass for the new one. Each row: button, input
# (or "cancel"), the colour, and the bytes CE0001.INT must hold afterwards.
cycle=(
  "kml ok.kml green kml"
  "kml bad.kml red kml"
  "txt cancel red kml"
  "xml ok.xml green xml"
  "txt bad.txt red xml"
  "txt ok.txt green txt"
  "xml cancel green txt"
  "kml bad.kml red txt"
)
declare -A bytes_of=([kml]="$kml_bytes" [xml]="$xml_bytes" [txt]="$txt_bytes")
started=$SECONDS
for ((step_number = 1; step_number <= steps; step_number++)); do
  read -r button input colour holds <<<"${cycle[$(((step_number - 1) % ${#cycle[@]}))]}"
  if [ "$input" = cancel ]; then
    band_snapshot "$work/before.rgb"
    click "${buttons[$button]}"
    cancel_dialog
    sleep 0.2
    band_snapshot "$work/after.rgb"
    cmp -s "$work/before.rgb" "$work/after.rgb" || fail "the status line changed after a cancelled dialog"
  else
    click "${buttons[$button]}"
    choose_file "$in/$input"
    wait_for 15 status_is "$colour" || fail "$button $input: the status line did not turn $colour"
  fi
  [ "$(int_file_hex)" = "${bytes_of[$holds]}" ] ||
    fail "$button $input: CE0001.INT holds $(int_file_hex), expected ${bytes_of[$holds]}"
  kill -0 "$pid" 2>/dev/null || fail "the program is gone"
  if [ $((step_number % 20)) -eq 0 ]; then
    echo "step $step_number: RSS $(rss_kib) KiB, $(fd_count) descriptors ($((SECONDS - started)) s)"
  fi
  if [ "$step_number" -eq 20 ]; then
    rss_first=$(rss_kib)
    fds_first=$(fd_count)
    echo "after 20 steps: RSS ${rss_first} KiB, ${fds_first} descriptors ($((SECONDS - started)) s)"
  fi
done
rss_last=$(rss_kib)
fds_last=$(fd_count)
echo "after $steps steps: RSS ${rss_last} KiB, ${fds_last} descriptors ($((SECONDS - started)) s)"
ls -l "/proc/$pid/fd" >"$work/fds.txt" 2>/dev/null || true

growth=$((rss_last - rss_first))
echo "RSS growth from step 20 to step $steps: ${growth} KiB"
[ "$fds_last" -le "$fds_first" ] || { cat "$work/fds.txt" >&2; fail "descriptors grew from $fds_first to $fds_last"; }
if [ "${QUORVELA_SANITIZED:-0}" = 1 ]; then
  # The sanitizer's quarantine holds freed memory back on purpose, so resident memory says
  # nothing about leaks there; the leak check at exit does.
  echo "(sanitizer build: the RSS bound is not applied, leaks are checked at exit)"
else
  [ "$growth" -le 2048 ] || fail "resident memory grew by ${growth} KiB (more than 2 MiB)"
fi

"$closer" "$main"
app_exited() { ! kill -0 "$pid" 2>/dev/null; }
wait_for 30 app_exited || fail "the program did not exit after its window was closed"
set +e
wait "$app_pid"
rc=$?
set -e
app_pid=""
if grep -q 'ERROR: LeakSanitizer\|ERROR: AddressSanitizer\|runtime error' "$work/app.err"; then
  fail "the sanitizer reported: $(grep -m3 'ERROR\|runtime error\|SUMMARY' "$work/app.err")"
fi
[ "$rc" -eq 0 ] || fail "exit status $rc after closing the window"
if [ "${QUORVELA_SANITIZED:-0}" = 1 ]; then
  echo "leak suppressions used at exit:"
  sed -n '/Suppressions used:/,/^-\{10\}/p' "$work/app.err" | sed 's/^/   /'
fi
echo "PASS: $steps steps in $((SECONDS - started)) s"
