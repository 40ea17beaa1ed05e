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

# shellcheck source=lib.sh
source "$here/lib.sh"
start_test soak qsoak  # a short folder name: the inputs' paths are typed
stderr_tail=50         # a long run's stderr is kept whole beside the screen

# Full stacks for every allocation (the toolkit's libraries have no frame pointers, and the leak
# suppressions match on function names) make the sanitized program several times slower.
if [ "${QUORVELA_SANITIZED:-0}" = 1 ]; then wait_patience=2; fi

# Inputs with short paths (they are typed), and what each success writes: ok.kml and ok.xml the
# same bytes as the fixtures (kml_bytes, xml_bytes), ok.txt its own.
in="$work/in"
mkdir -p "$in"
printf '<kml><Placemark><coordinates>37.617778,55.755826,0 30.3141,59.9386</coordinates></Placemark></kml>\n' >"$in/ok.kml"
printf '<kml><Placemark><coordinates>37.6,55.7</coordinates></Document></kml>\n' >"$in/bad.kml"
printf '<Zones>\n  <Zone lat="59.9386" lon="30.3141"/>\n</Zones>\n' >"$in/ok.xml"
printf '30.5,60.25\n' >"$in/ok.txt"
printf 'x,1\n' >"$in/bad.txt"
ok_txt_bytes="90 57 97 03 A0 64 D1 01"

start_xvfb 1280x1024x24
make_home_and_cwd
sanitizer_env=()
if [ "${QUORVELA_SANITIZED:-0}" = 1 ]; then
  sanitizer_env=(ASAN_OPTIONS="detect_leaks=1:exitcode=23"
                 LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=1")
fi
start_window_program "$app" "${sanitizer_env[@]}"
find_main_window 30
# The program itself: the subshell execs env, which execs it, so the pid is the same.
pid=$app_pid

declare -A buttons=([kml]="360 106" [txt]="360 150" [xml]="360 194")
click_button() {
  local x y
  read -r x y <<<"${buttons[$1]}"
  click_main "$x" "$y"
}
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }
fd_count() { find "/proc/$pid/fd" -mindepth 1 -maxdepth 1 | wc -l; }

wait_for 30 heading_painted || fail "the heading was not drawn"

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
declare -A bytes_of=([kml]="$kml_bytes" [xml]="$xml_bytes" [txt]="$ok_txt_bytes")
started=$SECONDS
for ((step_number = 1; step_number <= steps; step_number++)); do
  read -r button input colour holds <<<"${cycle[$(((step_number - 1) % ${#cycle[@]}))]}"
  if [ "$input" = cancel ]; then
    band_snapshot "$work/before.rgb"
    click_button "$button"
    cancel_dialog
    sleep 0.2
    band_snapshot "$work/after.rgb"
    cmp -s "$work/before.rgb" "$work/after.rgb" || fail "the status line changed after a cancelled dialog"
  else
    click_button "$button"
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
wait_for_exit 30
if grep -q 'ERROR: LeakSanitizer\|ERROR: AddressSanitizer\|runtime error' "$work/app.err"; then
  fail "the sanitizer reported: $(grep -m3 'ERROR\|runtime error\|SUMMARY' "$work/app.err")"
fi
expect_exit_status_0
if [ "${QUORVELA_SANITIZED:-0}" = 1 ]; then
  echo "leak suppressions used at exit:"
  sed -n '/Suppressions used:/,/^-\{10\}/p' "$work/app.err" | sed 's/^/   /'
fi
echo "PASS: $steps steps in $((SECONDS - started)) s$(dialog_retries_note)"
