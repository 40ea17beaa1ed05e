# Shell helpers of the window tests, sourced by each of them (source "$(dirname "$0")/lib.sh").
# A test calls start_test first; the helpers share these globals with it:
#   work      its temporary folder, removed at exit
#   main      the id of the program's window; dialog: the open file dialog's
#   cwd       the program's working directory, where CE0001.INT is written
#   capture   the window the screen is read from: the root (no window manager, so the program's
#             window sits at 0,0) or, under Wine, the program's own window
# shellcheck shell=bash
# shellcheck disable=SC2034  # globals set here are read by the sourcing script

xvfb_pid="" wm_pid="" app_pid="" clip_pid="" wine="" wineserver=""
capture=root
wait_patience=1  # a slower build (the sanitizers) multiplies every bound by this
status_wait=15   # seconds a new status line may take to show
int_file_wait=0  # seconds CE0001.INT may take to hold the bytes once the status shows (0: at once)

# The bytes each fixture converts to: ZONE.KML (or zone.kmz), the points file of make_inputs,
# zones.xml.
kml_bytes="32 C4 52 03 72 00 3E 02 28 97 92 03 74 8E CE 01"
txt_bytes="50 0C 4B 03 60 34 3C 02 30 08 A4 00 B8 17 FE FF"
xml_bytes="28 97 92 03 74 8E CE 01"

# Where the window draws at content scale 1 on a bare X server: the heading, the status line
# under the buttons, the picture of CE0001.INT under it and the lines under the picture.
heading_band=720x40+0+25
status_band=720x60+0+222
preview_band=720x262+0+284
contents_band=720x140+0+550
# The grey note over a picture kept after a failure takes the picture's first rows and moves the
# picture and the lines under it down by one line of text: 16 pixels and the 4 between items.
note_band=720x20+0+284
note_shift=20

# start_test NAME [WORK_NAME]: a fresh temporary folder (WORK_NAME-XXXXXX, default
# quorvela-NAME) cleaned up at exit; a failure keeps the screen as quorvela-NAME-failure.png.
start_test() {
  failure_name=$1
  work=$(mktemp -d "${TMPDIR:-/tmp}/${2:-quorvela-$1}-XXXXXX")
  trap cleanup EXIT
}

stop_process() { [ -z "$1" ] || kill "$1" 2>/dev/null || true; }
# Wine's processes go before the window manager and the X server they draw on.
cleanup() {
  stop_process "$clip_pid"
  stop_process "$app_pid"
  [ -z "$wineserver" ] || "$wineserver" -k >/dev/null 2>&1 || true
  stop_process "$wm_pid"
  if [ -n "$xvfb_pid" ]; then stop_process "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}

# fail MESSAGE: ends the test, keeping the screen, the records of the program's threads, the X
# windows and the keyboard focus beside it (record_failure), and showing the program's stderr.
# Set stderr_tail=N to show only its last N lines (the whole is then kept beside the screen).
fail() {
  echo "FAIL${step_number:+ (step $step_number)}: $*" >&2
  local kept="${TMPDIR:-/tmp}/quorvela-$failure_name"
  if [ -n "$xvfb_pid" ] && import -window root "$work/failure.png" 2>/dev/null; then
    cp "$work/failure.png" "$kept-failure.png"
    echo "screen at the failure: $kept-failure.png" >&2
  fi
  record_failure "$kept"
  if [ -s "$work/app.err" ]; then
    if [ -n "${stderr_tail:-}" ]; then
      cp "$work/app.err" "$kept-stderr.txt"
      echo "--- program stderr (whole: $kept-stderr.txt):" >&2
      tail -n "$stderr_tail" "$work/app.err" >&2
    else
      echo "--- program stderr:" >&2
      cat "$work/app.err" >&2
    fi
  fi
  exit 1
}
# Records of a failure, each in a file beside the screen: KEPT-threads.txt (the program's
# threads: their state from /proc, then every thread's stack from gdb), KEPT-windows.txt (the X
# windows) and KEPT-focus.txt (the keyboard focus, the pointer and the X server's grabs). None
# of them may fail the test again or wait without a bound.
record_failure() {
  [ -n "$xvfb_pid" ] || return 0  # the failure came before the X server: no window to record
  record_threads >"$1-threads.txt" 2>&1 || true
  record_windows >"$1-windows.txt" 2>&1 || true
  record_focus >"$1-focus.txt" 2>&1 || true
  echo "records at the failure: $1-threads.txt (threads), $1-windows.txt (X windows), $1-focus.txt (focus, pointer, grabs)" >&2
}

# thread_states PID: one line per thread: id, name, state (R running, S sleeping, D in the
# kernel, T stopped) and the kernel function it waits in. /proc gives these without ptrace.
thread_states() {
  local task state
  for task in /proc/"$1"/task/*; do
    state=$(sed 's/.*) //' "$task/stat" 2>/dev/null | cut -d' ' -f1)
    printf '%s %s %s %s\n' "${task##*/}" "$(tr ' ' _ <"$task/comm" 2>/dev/null)" "${state:-?}" \
      "$(tr -d '\0' <"$task/wchan" 2>/dev/null || echo ?)"
  done
}
# The program's own thread (its pid) as "state wait-channel": idle in its event loop it sleeps
# in poll; busy it runs; blocked on a lock it sleeps in a futex.
main_thread_state() {
  if [ -z "$app_pid" ] || [ ! -r "/proc/$app_pid/stat" ]; then echo gone; return; fi
  echo "$(sed 's/.*) //' "/proc/$app_pid/stat" | cut -d' ' -f1) $(tr -d '\0' <"/proc/$app_pid/wchan" 2>/dev/null)"
}

# Why gdb cannot be expected to attach to the program, or nothing. Yama's ptrace_scope 1 lets a
# process trace only its own descendants, and gdb, started by this script, is the program's
# sibling, not its ancestor; CAP_SYS_PTRACE (root, unless a container dropped it) passes scopes
# 1 and 2.
ptrace_obstacle() {
  local scope capabilities
  scope=$(cat /proc/sys/kernel/yama/ptrace_scope 2>/dev/null) || scope=""
  capabilities=$(awk '/^CapEff:/ { print $2 }' /proc/self/status)
  if [ "$scope" = 3 ]; then
    echo "kernel.yama.ptrace_scope is 3: no process may attach to another"
  elif (((0x${capabilities:-0} >> 19) & 1)); then
    return 0
  elif [ "$scope" = 2 ]; then
    echo "kernel.yama.ptrace_scope is 2: only a process with CAP_SYS_PTRACE may attach, and this one (uid $(id -u)) has none"
  elif [ "$scope" = 1 ]; then
    echo "kernel.yama.ptrace_scope is 1: only a process's ancestors may attach, and gdb is not the program's; run the test as root or with kernel.yama.ptrace_scope=0"
  elif [ "$(stat -c %u "/proc/$app_pid")" != "$(id -u)" ]; then
    echo "the program runs as uid $(stat -c %u "/proc/$app_pid"), the test as uid $(id -u), without CAP_SYS_PTRACE"
  fi
}

# The program's threads. Under Wine the pid is Wine's process that runs the program: gdb sees
# Wine's own libraries by name, the program's code without names; the processes of the prefix
# (wineserver, the services) are listed too.
record_threads() {
  if [ -z "$app_pid" ] || [ ! -d "/proc/$app_pid" ]; then
    echo "the program (pid ${app_pid:-none}) was not running at the failure"
    return 0
  fi
  echo "program: pid $app_pid, $(tr '\0' ' ' <"/proc/$app_pid/cmdline")"
  echo "--- threads (id, name, state, kernel wait channel), from /proc:"
  thread_states "$app_pid"
  if [ -n "${WINEPREFIX:-}" ]; then
    echo "--- processes of the Wine prefix $WINEPREFIX:"
    local process
    for process in /proc/[0-9]*; do
      if { tr '\0' '\n' <"$process/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
        ps -o pid=,ppid=,stat=,wchan:24=,args= -p "${process##*/}" 2>/dev/null || true
      fi
    done
  fi
  echo "--- gdb, every thread's stack:"
  if ! command -v gdb >/dev/null; then
    echo "gdb is not installed (./scripts/install-deps test installs it)"
    return 0
  fi
  local obstacle rc=0
  obstacle=$(ptrace_obstacle)
  [ -z "$obstacle" ] || echo "(gdb is tried, but is not expected to attach: $obstacle)"
  timeout -k 5 60 gdb -nx -batch -p "$app_pid" -iex 'set debuginfod enabled off' -ex 'set pagination off' \
    -ex 'info threads' -ex 'thread apply all bt' </dev/null >"$work/gdb.out" 2>&1 || rc=$?
  cat "$work/gdb.out"
  if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
    echo "gdb did not finish within 60 s (exit status $rc)"
    kill -CONT "$app_pid" 2>/dev/null || true  # in case gdb was stopped while it held it
  elif grep -q 'ptrace: Operation not permitted\|Could not attach to process' "$work/gdb.out"; then
    echo "gdb could not attach to pid $app_pid: ${obstacle:-the kernel refused it; the lines above say how}"
  elif [ "$rc" -ne 0 ]; then
    echo "gdb ended with status $rc"
  fi
}

# x_window_name ID: the window's name in quotes, or "(no name)".
x_window_name() { xprop -id "$1" WM_NAME 2>/dev/null | sed -n 's/^WM_NAME([A-Z_0-9]*) = //p' | grep . || echo "(no name)"; }
# x_window_parent ID: the window it sits in, or nothing for a window straight on the root.
# (xwininfo given the id 0x0 waits for a click to choose a window: never asked for it.)
x_window_parent() {
  timeout 10 xwininfo -children -id "$1" 2>/dev/null |
    awk '/Parent window id:/ && !/the root window/ && $4 != "0x0" { print $4 }'
}

record_windows() {
  echo "main window: ${main:+$(printf '0x%x' "$main")} dialog: ${dialog:+$(printf '0x%x' "$dialog")}"
  local id
  for id in ${main:-} ${dialog:-}; do
    echo "--- xwininfo -all of $(printf '0x%x' "$id"):"
    timeout 10 xwininfo -all -id "$id" 2>&1 || true
  done
  echo "--- xwininfo -root -tree:"
  timeout 10 xwininfo -root -tree 2>&1
}

# The window that has the keyboard and the windows it sits in, each with its name; the pointer;
# then the grabs the X server holds (the key XF86LogGrabInfo makes Xvfb write them to its log):
# every active grab as Xvfb wrote it, with the client that holds it, and the passive ones (keys
# and buttons a client asked for, a window manager's many) only counted.
record_focus() {
  local focused id depth=0
  focused=$(timeout 10 xdotool getwindowfocus -f 2>/dev/null) || true
  case "$focused" in
    0) focused="0 (None: no window has it)" ;;
    1) focused="1 (PointerRoot: the window under the pointer has it)" ;;
  esac
  echo "keyboard focus: ${focused:-unknown} (decimal; main ${main:-none}, dialog ${dialog:-none}), from the focused window out:"
  if [[ "$focused" =~ ^[0-9]+$ ]] && [ "$focused" -gt 1 ]; then
    id=$(printf '0x%x' "$focused")
    while [ -n "$id" ] && ((depth++ < 20)); do
      echo "   $id $(x_window_name "$id")"
      id=$(x_window_parent "$id")
    done
  fi
  [ -z "$wm_pid" ] || echo "active window (window manager): $(xprop -root _NET_ACTIVE_WINDOW 2>&1)"
  echo "pointer: $(timeout 10 xdotool getmouselocation 2>&1)"
  echo "--- the X server's grabs (XF86LogGrabInfo, from Xvfb's log):"
  local lines_before
  lines_before=$(wc -l <"$work/xvfb.err")
  timeout 10 xdotool key XF86LogGrabInfo 2>&1 || true
  sleep 0.5
  tail -n +"$((lines_before + 1))" "$work/xvfb.err" | awk '
    /^Active grab/ { active++; in_active = 1; print; next }
    in_active && /^      / { print; next }
    { in_active = 0 }
    /Printing all registered grabs of client/ { client = $0; sub(/.*client /, "", client) }
    /^  grab / { passive[client]++ }
    END { if (!active) print "no active grab"
      for (c in passive) print "passive grabs: " passive[c] " of " c }'
}
step() { echo "-- $*"; }

# wait_for SECONDS COMMAND...: retries the command every 0.1 s until it succeeds or
# SECONDS * wait_patience have passed; with 0 seconds it tries once.
wait_for() {
  local deadline=$((SECONDS + $1 * wait_patience))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# start_xvfb SIZE: an X server of its own on a free display (it writes the number to fd 3),
# answering clients before the test goes on. Without -noreset the server resets when its last
# client leaves and drops a client still connecting then (openbox failed so after the probe).
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.err" &
  xvfb_pid=$!
  wait_for 10 has_display_number || fail "Xvfb did not start: $(cat "$work/xvfb.err")"
  DISPLAY=":$(head -n1 "$work/display")"
  export DISPLAY
  wait_for 10 x_server_answers || fail "Xvfb on $DISPLAY takes no clients: $(x_server_state)"
}
has_display_number() { [ -s "$work/display" ]; }
x_server_answers() { xdotool getdisplaygeometry >/dev/null 2>&1; }
# For a failure message: what the X server said, and its sockets.
x_server_state() {
  echo "Xvfb's stderr: $(tail -n5 "$work/xvfb.err"); sockets: $(find /tmp/.X11-unix -mindepth 1 -printf '%f ' 2>&1)"
}

# Without a window manager every window destroy under Wine takes about 2 s.
start_window_manager() {
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  wait_for 10 wm_running || fail "openbox did not start on $DISPLAY: $(cat "$work/openbox.log"); $(x_server_state)"
}
wm_running() { wmctrl -m >/dev/null 2>&1; }

# focus_window ID: a window manager is asked to activate it; a bare X server only focuses.
focus_window() {
  if [ -n "$wm_pid" ]; then
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
  else
    xdotool windowfocus --sync "$1"
  fi
}

# A fresh home like a desktop session's, with its XDG folders, and an empty working directory.
make_home_and_cwd() {
  home="$work/home"
  cwd="$work/cwd"
  mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$cwd"
  mkdir -m 700 "$work/run"
}

# start_window_program PROGRAM [NAME=VALUE...]: the program in cwd with only the environment a
# session gives it (and the sanitizer's options passed on); the pid is the program's (exec).
# Mesa 25 keeps a shader cache in HOME (~/.cache/mesa_shader_cache_db): the driver's, not the
# program's, so it is turned off and HOME shows only what the program writes.
start_window_program() {
  local program=$1
  shift
  (cd "$cwd" && exec env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$work/run" DISPLAY="$DISPLAY" \
    LANG=C.UTF-8 GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 MESA_SHADER_CACHE_DISABLE=true \
    ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} "$@" \
    "$program" >"$work/app.out" 2>"$work/app.err") &
  app_pid=$!
}

# find_main_window SECONDS: the program's window, titled Quorvela, in main. Each search is
# tried anew: xdotool ends on BadWindow when a window it walks is destroyed under it (Wine makes
# and drops windows of its own while a program starts), so --sync cannot be trusted to wait.
find_main_window() {
  wait_for "$1" main_window_shown || fail "no window titled Quorvela"
}
main_window_shown() {
  main=$(xdotool search --onlyvisible --name '^Quorvela$' 2>/dev/null | head -n1) && [ -n "$main" ]
}

# The white of the heading: the window has been drawn.
heading_painted() {
  [ "$(import -window "$capture" -crop "$heading_band" +repage txt:- 2>/dev/null | grep -c '#FFFFFF')" -gt 100 ]
}

# Counts the clearly green and the clearly red pixels of the status band ("GREEN RED").
status_colours() {
  import -window "$capture" -crop "$status_band" +repage -depth 8 txt:- 2>/dev/null |
    awk -F'[(),]' 'NR > 1 { r = $3; g = $4; b = $5
      if (g >= 160 && r < 64 && b < 64) green++
      if (r >= 160 && g < 64 && b < 64) red++ }
      END { print green + 0, red + 0 }'
}
# status_is green|red|none
status_is() {
  local green red
  read -r green red < <(status_colours)
  case "$1" in
    green) [ "$green" -gt 50 ] && [ "$red" -eq 0 ] ;;
    red) [ "$red" -gt 50 ] && [ "$green" -eq 0 ] ;;
    none) [ "$red" -eq 0 ] && [ "$green" -eq 0 ] ;;
  esac
}
band_snapshot() { import -window "$capture" -crop "$status_band" +repage "rgb:$1"; }
# new_status COLOUR: the band differs from before.rgb and shows that colour. The line may have
# had the same colour before, so the band must have changed.
new_status() {
  band_snapshot "$work/now.rgb"
  ! cmp -s "$work/before.rgb" "$work/now.rgb" && status_is "$1"
}

# The picture of CE0001.INT under the status line, found by the amber of its dots.
preview_dots() {
  import -window "$capture" -crop "$preview_band" +repage -depth 8 txt:- 2>/dev/null |
    awk -F'[(),]' 'NR > 1 { r = $3; g = $4; b = $5
      if (r >= 200 && g >= 140 && g <= 230 && b <= 120) dots++ }
      END { print dots + 0 }'
}
preview_shown() { [ "$(preview_dots)" -gt 20 ]; }
# The world map in the picture's corner ("COASTS MARK"): the pixels of its coasts' grey-blue
# (96,104,120) and of the outline of the zone's box on it, pale yellow (255,235,150), also where
# smoothing blends it with the sea: far more red than blue, told from the dots' amber by its blue.
inset_colours() {
  import -window "$capture" -crop "$preview_band" +repage -depth 8 txt:- 2>/dev/null |
    awk -F'[(),]' 'NR > 1 { r = $3; g = $4; b = $5
      if (r >= 86 && r <= 106 && g >= 94 && g <= 114 && b >= 110 && b <= 130) coast++
      if (r >= 180 && g >= 160 && b >= 100 && b <= 170 && r - b >= 60) mark++ }
      END { print coast + 0, mark + 0 }'
}
# The map is drawn with the zone's box marked on it, at least its 4 points' outline.
inset_shown() {
  local coast mark
  read -r coast mark < <(inset_colours)
  [ "$coast" -gt 300 ] && [ "$mark" -ge 8 ]
}
preview_snapshot() { import -window "$capture" -crop "$preview_band" +repage -depth 8 "rgb:$1"; }

# Under the picture: the white pixels of the quiet line, the amber pixels of the warnings and
# the lines of amber text ("WHITE AMBER LINES"): runs of rows holding amber, apart by more than
# the three rows between a letter and its accent. The warnings' amber (255,184,28) is told from
# the picture's dots (255,190,60) by its blue.
contents_colours() {
  import -window "$capture" -crop "$contents_band" +repage -depth 8 txt:- 2>/dev/null |
    awk -F'[(),:]' 'NR > 1 { y = $2 + 0; r = $4; g = $5; b = $6
      if (r >= 230 && g >= 230 && b >= 230) white++
      if (r >= 200 && g >= 140 && g <= 205 && b <= 45) { amber++; row[y] = 1 } }
      END { last = -10
        for (y = 0; y < 1000; y++) if (y in row) { if (y - last > 4) lines++; last = y }
        print white + 0, amber + 0, lines + 0 }'
}
# contents_are none|quiet|LINES: nothing under the picture; the quiet line without amber; the
# quiet line and that many amber lines.
contents_are() {
  local white amber lines
  read -r white amber lines < <(contents_colours)
  case "$1" in
    none) [ "$white" -eq 0 ] && [ "$amber" -eq 0 ] ;;
    quiet) [ "$white" -gt 50 ] && [ "$amber" -eq 0 ] ;;
    *) [ "$white" -gt 50 ] && [ "$amber" -gt 50 ] && [ "$lines" -eq "$1" ] ;;
  esac
}
contents_snapshot() { import -window "$capture" -crop "$contents_band" +repage -depth 8 "rgb:$1"; }

# moved BAND: the part of the band that a note over the picture moves down, where it then is:
# below its top rows (the note's descenders may reach them, in Wine's Tahoma) and above its
# last note_shift rows, note_shift lower; so it never reaches past the band's bottom, nor the
# window's. moved_rows: its rows in the band before it moved.
note_edge=4
moved() {
  local size=${1%%+*} offsets=${1#*+}
  echo "${size%x*}x$((${size#*x} - note_shift - note_edge))+${offsets%%+*}+$((${offsets#*+} + note_shift + note_edge))"
}
moved_rows() {
  local size=${1%%+*}
  echo "${size%x*}x$((${size#*x} - note_shift - note_edge))+0+$note_edge"
}
preview_snapshot_moved() { import -window "$capture" -crop "$(moved "$preview_band")" +repage -depth 8 "rgb:$1"; }
contents_snapshot_moved() { import -window "$capture" -crop "$(moved "$contents_band")" +repage -depth 8 "rgb:$1"; }
# same_moved BAND BEFORE AFTER: the snapshot of the whole band before, and of its moved part
# after the note came, alike: the moved rows of the one, all of the other, but for the blends
# of a slanted line drawn at other coordinates, which may round one step apart.
same_moved() {
  local rows differing
  rows=$(moved_rows "$1")
  convert -size "${1%%+*}" -depth 8 "rgb:$2" -crop "$rows" +repage -depth 8 "rgb:$2.moved"
  differing=$({ compare -metric AE -fuzz 2% -size "${rows%%+*}" -depth 8 "rgb:$2.moved" "rgb:$3" null: 2>&1 || true; })
  [ "$differing" = 0 ]
}

# The grey notes: "GREY WHITE", the pixels of a band in the notes' neutral grey (160, 160, 160,
# and its blends with the dark panel down to 120) and the white ones. White text blends to such
# greys too, so a note is grey without white; the picture's own texts are bluish, the status
# line's green or red.
note_colours() {
  import -window "$capture" -crop "$1" +repage -depth 8 txt:- 2>/dev/null |
    awk -F'[(),]' 'NR > 1 { r = $3; g = $4; b = $5
      if (r == g && g == b && r >= 120 && r <= 175) grey++
      if (r >= 230 && g >= 230 && b >= 230) white++ }
      END { print grey + 0, white + 0 }'
}
# note_in BAND: a grey note is drawn there; no_note_in BAND: no grey at all.
note_in() {
  local grey white
  read -r grey white < <(note_colours "$1")
  [ "$grey" -gt 30 ] && [ "$white" -eq 0 ]
}
no_note_in() {
  local grey white
  read -r grey white < <(note_colours "$1")
  [ "$grey" -eq 0 ]
}

# white_lines BAND: for each line of white text in the band, its first and last column of ink
# ("LEFT RIGHT" per line, top to bottom; lines apart by more than the rows between a letter and
# its accent).
white_lines() {
  import -window "$capture" -crop "$1" +repage -depth 8 txt:- 2>/dev/null |
    awk -F'[(),:]' 'NR > 1 { x = $1 + 0; y = $2 + 0
      if ($4 >= 230 && $5 >= 230 && $6 >= 230) {
        if (!(y in left) || x < left[y]) left[y] = x
        if (!(y in right) || x > right[y]) right[y] = x } }
      END { last = -10; n = 0
        for (y = 0; y < 1000; y++) if (y in left) {
          if (y - last > 4) { n++; l[n] = left[y]; r[n] = right[y] }
          if (left[y] < l[n]) l[n] = left[y]
          if (right[y] > r[n]) r[n] = right[y]
          last = y }
        for (i = 1; i <= n; i++) print l[i], r[i] }'
}

# file_hex FILE: its bytes as "32 C4 ...", or "none" when there is no such file.
file_hex() {
  [ -f "$1" ] || { echo none; return; }
  od -An -v -tx1 "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//' | tr a-f A-F
}
int_file_hex() { file_hex "$cwd/CE0001.INT"; }
int_file_is() { [ "$(int_file_hex)" = "$1" ]; }

# converted_to COLOUR HEX [WHAT]: after the action noted by before.rgb (WHAT, for the message),
# the status line has a new text in that colour and CE0001.INT holds those bytes.
converted_to() {
  wait_for "$status_wait" new_status "$1" || fail "the status line did not show a new $1 text${3:+ $3}"
  wait_for "$int_file_wait" int_file_is "$2" || fail "CE0001.INT holds $(int_file_hex)${3:+ $3}, expected $2"
}

# unchanged_since SNAPSHOT HEX WHAT: after WHAT (for the message) the status band is as in
# SNAPSHOT and CE0001.INT still holds HEX.
unchanged_since() {
  band_snapshot "$work/after.rgb"
  cmp -s "$1" "$work/after.rgb" || fail "the status line changed after $3"
  [ "$(int_file_hex)" = "$2" ] || fail "CE0001.INT changed after $3: $(int_file_hex)"
}

# dropped COLOUR HEX PATH...: the tests' drag source (the script's drag) drops the paths on the
# window, which takes the drop; then as converted_to.
# shellcheck disable=SC2154
dropped() {
  local colour=$1 bytes=$2
  shift 2
  band_snapshot "$work/before.rgb"
  timeout 30 "$drag" "$main" "$@" 2>"$work/drag.err" || fail "the window did not take the drop: $(cat "$work/drag.err")"
  converted_to "$colour" "$bytes" "after dropping $*"
}

# make_inputs FOLDER POINTS_NAME: the fixtures of the drop tests (from the script's fixtures),
# a file of another kind and a points file with one bad line, named POINTS_NAME.
# shellcheck disable=SC2154
make_inputs() {
  mkdir -p "$1"
  cp "$fixtures/ZONE.KML" "$fixtures/broken.kml" "$fixtures/zones.xml" "$fixtures/zone.kmz" "$1/"
  cp "$fixtures/ZONE.KML" "$1/zone.csv"
  printf 'zone points\n37.5,55.25\nno comma here\n-0.125,10.75\n' >"$1/$2"
}

# click_main X Y: a click at window pixels of the main window, the pointer left to settle first
# (ImGui takes the hover before the press).
click_main() {
  focus_window "$main"
  xdotool mousemove --window "$main" "$1" "$2"
  sleep 0.2
  xdotool click 1
}

# The GTK open dialog: a visible window of this program other than the main one (GTK names it
# after the program, and xdotool matches names case-insensitively).
dialog_id() {
  local id
  for id in $(xdotool search --onlyvisible --name '^quorvela$' 2>/dev/null); do
    if [ "$id" != "$main" ]; then echo "$id"; return 0; fi
  done
  return 1
}
dialog_closed() { ! xwininfo -id "$dialog" 2>/dev/null | grep -q IsViewable; }
wait_for_dialog() {
  wait_for 15 dialog_id >/dev/null || fail "the file dialog did not open"
  dialog=$(dialog_id)
}
focus_dialog() {
  wait_for_dialog
  focus_window "$dialog"
}
type_path() {
  xdotool key --clearmodifiers ctrl+l
  sleep 0.3
  xdotool key --clearmodifiers ctrl+a  # whatever the entry holds is typed over
  xdotool type --delay 15 "$1"
  sleep 0.5  # GTK completes the typed path before it takes Return
}
# click_dialog_button open|cancel: a click on the dialog's button, found from the dialog's size
# (GTK puts them at its bottom right, Open last); for when the keyboard was not taken.
click_dialog_button() {
  local WIDTH HEIGHT x
  eval "$(xdotool getwindowgeometry --shell "$dialog" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=[0-9]+$')"
  [ -n "${WIDTH:-}" ] || return 0
  if [ "$1" = open ]; then x=$((WIDTH - 50)); else x=$((WIDTH - 140)); fi
  xdotool mousemove --window "$dialog" "$x" $((HEIGHT - 25)) click 1
}

# choose_file PATH: under load GTK may not take the first Return while it still completes the
# path: Return is pressed again, then the path typed anew, and last Open is clicked, four tries
# in all, each waited for 8 s. The caller checks what the dialog converted.
choose_file() {
  focus_dialog
  type_path "$1"
  local attempt tried
  for attempt in 1 2 3 4; do
    if [ "$attempt" -eq 4 ]; then tried="a click on Open"; click_dialog_button open; else tried=Return; xdotool key Return; fi
    if wait_for 8 dialog_closed; then return 0; fi
    dialog_not_closed "$tried" "$attempt" 4
    if dialog_closed; then return 0; fi  # closed while it was being recorded
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    if [ "$attempt" -eq 2 ]; then type_path "$1"; fi
  done
  fail "the file dialog did not close after choosing $1"
}
# Escape too may be lost under load: pressed again while the dialog stays open, and last
# Cancel is clicked, three tries in all.
cancel_dialog() {
  focus_dialog
  sleep 0.3
  local attempt tried
  for attempt in 1 2 3; do
    if [ "$attempt" -eq 3 ]; then tried="a click on Cancel"; click_dialog_button cancel; else tried=Escape; xdotool key Escape; fi
    if wait_for 5 dialog_closed; then return 0; fi
    dialog_not_closed "$tried" "$attempt" 3
    if dialog_closed; then return 0; fi  # closed while it was being recorded
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  done
  fail "the file dialog did not close on Escape"
}

# Which window had the keyboard, for the record of a key that was not taken.
focus_report() { echo "focus $(xdotool getwindowfocus 2>/dev/null || echo none), dialog $dialog, main $main"; }

# dialog_not_closed TRIED ATTEMPT TRIES: the dialog is still on screen after a key or click.
# Logged and counted (dialog_retries, reported by dialog_retries_note); the first three of a
# test keep records of the program's threads and the focus at that moment. A retry helps only
# while the program still runs the dialog: when its main thread has left the dialog (the choice
# was taken, or the dialog cancelled) and the window is still mapped, the X server was never
# told to close it, no key or click can change that, and the test fails at once.
dialog_retries=0
dialog_not_closed() {
  dialog_retries=$((dialog_retries + 1))
  echo "   ${step_number:+step $step_number: }the dialog is still open after $1 (try $2 of $3; $(focus_report); main thread $(main_thread_state))"
  if [ "$dialog_retries" -le 3 ]; then
    local kept="${TMPDIR:-/tmp}/quorvela-$failure_name-retry-$dialog_retries"
    record_threads >"$kept-threads.txt" 2>&1 || true
    record_focus >"$kept-focus.txt" 2>&1 || true
    echo "   records of the open dialog: $kept-threads.txt, $kept-focus.txt"
  fi
  local place
  place=$(program_place)
  echo "   the program's main thread: $place"
  if [[ "$place" == elsewhere* ]] && ! wait_for 2 dialog_closed; then
    fail "the dialog is still on screen after $1, but the program has left it (main thread ${place#elsewhere: }): its window was not unmapped"
  fi
}
dialog_retries_note() {
  if [ "$dialog_retries" -gt 0 ]; then echo " ($dialog_retries key or click retries in the dialog, each logged above)"; fi
}

# Where the program's main thread is, read from gdb: "in the dialog" while it runs the GTK
# dialog's loop or tears the dialog down (pick_file), "elsewhere: FUNCTION < ..." (innermost
# first) when it has left it, or "unknown: WHY" when gdb is missing or cannot read the stack.
program_place() {
  if ! command -v gdb >/dev/null; then echo "unknown: gdb is not installed"; return; fi
  local stack functions obstacle
  stack=$(timeout -k 5 30 gdb -nx -batch -p "$app_pid" -iex 'set debuginfod enabled off' -ex 'bt 30' </dev/null 2>&1) || true
  if grep -qE 'gtk_native_dialog_run|GtkFileDialog::pick_file' <<<"$stack"; then
    echo "in the dialog"
  elif grep -qE '^#0 ' <<<"$stack"; then
    # Each frame by its function, or by its library where it has no name.
    functions=$(awk '/^#[0-9]+ / { line = $0; sub(/^#[0-9]+ +(0x[0-9a-f]+ in )?/, "", line)
        name = line; sub(/ *\(.*/, "", name)
        if (name == "" && match(line, / (at|from) \/[^ ]*/)) { name = substr(line, RSTART, RLENGTH); sub(/.*\//, "", name) }
        printf "%s%s", (n++ ? " < " : ""), name
        if (n == 8) exit }' <<<"$stack")
    echo "elsewhere: $functions"
  else
    obstacle=$(ptrace_obstacle)
    echo "unknown: gdb could not read its stack${obstacle:+ ($obstacle)}: $(grep -m1 -iE 'ptrace|attach|denied|not permitted' <<<"$stack" || tail -n1 <<<"$stack")"
  fi
}

# wait_for_exit SECONDS: once the program has ended after its window was closed, its exit
# status is in app_status.
wait_for_exit() {
  wait_for "$1" app_exited || fail "the program did not exit after its window was closed"
  set +e
  wait "$app_pid"
  app_status=$?
  set -e
  app_pid=""
}
app_exited() { ! kill -0 "$app_pid" 2>/dev/null; }
expect_exit_status_0() { [ "$app_status" -eq 0 ] || fail "exit status $app_status after closing the window"; }

# Wine from Debian's packages (the 64-bit loader and server).
use_wine() {
  wine=/usr/lib/wine/wine64
  wineserver=/usr/lib/wine/wineserver64
}
# start_wine_prefix FOLDER: a fresh prefix of its own, so no earlier run's registry or files
# can change the result. Windows keeps Tahoma in its Fonts folder; Wine keeps its own outside
# the prefix, so it is copied in.
start_wine_prefix() {
  export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8  # no Mono or Gecko prompts
  unset LC_ALL
  mkdir -p "$WINEPREFIX"
  "$wineserver" -p </dev/null >/dev/null 2>&1
  timeout 120 "$wine" wineboot -i </dev/null >/dev/null 2>&1 || fail "wineboot did not set up the prefix"
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  cp /usr/share/wine/fonts/tahoma.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
}
