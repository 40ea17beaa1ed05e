#!/usr/bin/env bash
# Fault injection through quorvela-cli: inputs that cannot be read or that fail half-way, and
# output that cannot be written. Each case checks the exact error text, a non-zero exit, and what
# is left of CE0001.INT: the previous file untouched when reading fails, no partial output when
# writing fails. Usage: faults_test.sh QUORVELA_CLI CASE. Exit 77 = skipped (ctest SKIP_RETURN_CODE).
set -euo pipefail
cli="$(realpath "$1")"
case_name="$2"

work="$(mktemp -d "${TMPDIR:-/tmp}/quorvela-faults-XXXXXX")"
cleanup() { chmod -R u+rwx "$work" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
cd "$work"

previous="previous output, 32 bytes long.."
fail() { echo "FAIL [$case_name]: $*" >&2; exit 1; }
skip() { echo "SKIP [$case_name]: $*"; exit 77; }

# Root ignores file modes; drop that power so "unreadable" and "read-only" mean what they say.
as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --bounding-set=-dac_override,-dac_read_search -- "$@"
  else
    "$@"
  fi
}

# Runs a command, keeping its exit status and both streams.
run() {
  set +e
  "$@" >"$work/stdout" 2>"$work/stderr"
  status=$?
  set -e
}

expect_failure() {
  local text="$1"
  [ "$status" -eq 1 ] || fail "exit status $status, expected 1 (stderr: $(cat "$work/stderr"))"
  [ ! -s "$work/stdout" ] || fail "stdout not empty: $(cat "$work/stdout")"
  [ "$(cat "$work/stderr")" = "Ошибка: $text" ] || fail "stderr '$(cat "$work/stderr")', expected 'Ошибка: $text'"
}

expect_success() {
  local text="$1"
  [ "$status" -eq 0 ] || fail "exit status $status, expected 0 (stderr: $(cat "$work/stderr"))"
  [ "$(cat "$work/stdout")" = "$text" ] || fail "stdout '$(cat "$work/stdout")', expected '$text'"
}

# $1: the directory holding CE0001.INT.
keep_previous() { printf '%s' "$previous" >"${1:-.}/CE0001.INT"; }
expect_previous() {
  [ -f "${1:-.}/CE0001.INT" ] || fail "CE0001.INT is gone"
  [ "$(cat "${1:-.}/CE0001.INT")" = "$previous" ] || fail "CE0001.INT changed"
}
expect_no_output() {
  [ ! -e "${1:-.}/CE0001.INT" ] && [ ! -L "${1:-.}/CE0001.INT" ] || fail "CE0001.INT left behind ($(stat -c %s "${1:-.}/CE0001.INT" 2>/dev/null) bytes)"
}

# Inputs big enough to need many 8192-byte reads: 4000 points each.
make_inputs() {
  for _ in $(seq 4000); do echo "30.5,60.25"; done >points.txt
  { echo '<kml><Placemark><coordinates>'
    for _ in $(seq 4000); do echo "  30.5,60.25,0"; done
    echo '</coordinates></Placemark></kml>'; } >points.kml
  { echo '<zones>'
    for _ in $(seq 4000); do echo '  <Zone lat="60.25" lon="30.5"/>'; done
    echo '</zones>'; } >points.xml
}
txt_ok="Успешно: 32000 байт записано -> CE0001.INT"

need_strace() { command -v strace >/dev/null || skip "strace is not installed"; }

# Runs the CLI under strace with one fault injected into the syscalls on PATH only.
# $1: path, $2: injection (e.g. read:error=EIO:when=3), rest: CLI arguments.
inject() {
  local path="$1" fault="$2"
  shift 2
  # LeakSanitizer cannot run under ptrace; the sanitizer build would fail at exit without this.
  run env ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    strace -f -qq -o /dev/null -P "$path" -e trace="${fault%%:*}" -e inject="$fault" "$cli" "$@"
}

case "$case_name" in
  missing)
    keep_previous
    for format in kml txt xml; do
      run "$cli" convert --format "$format" nothing-here."$format"
      expect_failure "No such file or directory (os error 2)"
      expect_previous
    done
    ;;
  directory)
    keep_previous
    mkdir folder
    run "$cli" convert --format txt folder
    expect_failure "Is a directory (os error 21)"
    expect_previous
    run "$cli" convert --format kml folder
    expect_failure "XML ошибка: I/O error: Is a directory (os error 21)"
    expect_previous
    # The zone reader ends quietly at a malformed document, but not at a failing read.
    run "$cli" convert --format xml folder
    expect_failure "Is a directory (os error 21)"
    expect_previous
    ;;
  unreadable)
    keep_previous
    make_inputs
    chmod 000 points.txt points.kml points.xml
    for format in kml txt xml; do
      run as_user "$cli" convert --format "$format" points."$format"
      expect_failure "Permission denied (os error 13)"
      expect_previous
    done
    ;;
  fifo)
    # A FIFO without a writer would block the open forever; it is refused at once.
    keep_previous
    mkfifo pipe
    for format in kml txt xml; do
      run timeout 10 "$cli" convert --format "$format" pipe
      expect_failure "Invalid argument (os error 22)"
      expect_previous
    done
    ;;
  device)
    # /dev/zero would never end (a line growing without bound), /dev/null would read as an empty
    # file and replace CE0001.INT with nothing; both are refused.
    keep_previous
    for device in /dev/zero /dev/null; do
      run timeout 10 "$cli" convert --format txt "$device"
      expect_failure "Invalid argument (os error 22)"
      expect_previous
    done
    ;;
  read_eio)
    need_strace
    make_inputs
    keep_previous
    inject "$work/points.txt" read:error=EIO:when=3 convert --format txt points.txt
    expect_failure "Input/output error (os error 5)"
    expect_previous
    inject "$work/points.kml" read:error=EIO:when=3 convert --format kml points.kml
    expect_failure "XML ошибка: I/O error: Input/output error (os error 5)"
    expect_previous
    inject "$work/points.xml" read:error=EIO:when=3 convert --format xml points.xml
    expect_failure "Input/output error (os error 5)"
    expect_previous
    ;;
  read_eintr)
    # An interrupted read is repeated, not a failure.
    need_strace
    make_inputs
    inject "$work/points.txt" read:error=EINTR:when=2 convert --format txt points.txt
    expect_success "$txt_ok"
    [ "$(stat -c %s CE0001.INT)" -eq 32000 ] || fail "CE0001.INT is not 32000 bytes"
    ;;
  output_dir_readonly)
    make_inputs
    mkdir out
    chmod 555 out
    run as_user "$cli" convert --format txt -C out points.txt
    expect_failure "Permission denied (os error 13)"
    expect_no_output out
    ;;
  output_dir_unsearchable)
    # A directory the process may not enter is refused before anything is read.
    make_inputs
    mkdir out
    chmod 666 out
    run as_user "$cli" convert --format txt -C out points.txt
    [ "$status" -eq 1 ] || fail "exit status $status, expected 1"
    [ "$(cat "$work/stderr")" = "quorvela-cli: cannot enter out: Permission denied (os error 13)" ] ||
      fail "stderr '$(cat "$work/stderr")'"
    chmod 755 out
    expect_no_output out
    ;;
  output_readonly)
    make_inputs
    keep_previous
    chmod 444 CE0001.INT
    for format in kml txt xml; do
      run as_user "$cli" convert --format "$format" points."$format"
      expect_failure "Permission denied (os error 13)"
      expect_previous
    done
    ;;
  disk_full)
    make_inputs
    for format in kml txt xml; do
      ln -s /dev/full CE0001.INT
      run "$cli" convert --format "$format" points."$format"
      expect_failure "No space left on device (os error 28)"
      expect_no_output
    done
    ;;
  small_disk)
    # A 16 KiB tmpfs takes part of the 32000 bytes (a short write), then refuses the rest.
    make_inputs
    [ "$(id -u)" -eq 0 ] || skip "needs root to mount a tmpfs"
    mkdir small
    unshare -m true 2>/dev/null || skip "cannot make a mount namespace here"
    # The mount vanishes with the namespace, so whatever is left of CE0001.INT is noted inside.
    run unshare -m bash -c 'mount -t tmpfs -o size=16k tmpfs small || exit 99
      cd small && "$0" convert --format txt ../points.txt; status=$?
      if [ -e CE0001.INT ]; then stat -c %s CE0001.INT >../left-behind; fi
      exit $status' "$cli"
    if [ "$status" -eq 99 ]; then skip "cannot mount a tmpfs: $(cat "$work/stderr")"; fi
    expect_failure "No space left on device (os error 28)"
    [ ! -e left-behind ] || fail "CE0001.INT left behind on the full disk ($(cat left-behind) bytes)"
    ;;
  file_size_limit)
    # The process may write 1 KiB: the system takes part of the buffer, then fails with EFBIG.
    make_inputs
    run bash -c 'trap "" XFSZ; ulimit -f 1; exec "$0" convert --format txt points.txt' "$cli"
    expect_failure "File too large (os error 27)"
    expect_no_output
    ;;
  write_eintr)
    need_strace
    make_inputs
    inject "$work/CE0001.INT" write:error=EINTR:when=1 convert --format txt points.txt
    expect_success "$txt_ok"
    [ "$(stat -c %s CE0001.INT)" -eq 32000 ] || fail "CE0001.INT is not 32000 bytes"
    ;;
  write_eio)
    need_strace
    make_inputs
    keep_previous
    inject "$work/CE0001.INT" write:error=EIO:when=1 convert --format txt points.txt
    expect_failure "Input/output error (os error 5)"
    expect_no_output
    ;;
  close_eio_unlink_refused)
    # A close that fails may have lost delayed writes; when the removal is refused as well, the
    # file is emptied, so no records are left that may not be all there.
    need_strace
    make_inputs
    keep_previous
    # -C names the output by the same full path that -P is given (a path-based call matches as written).
    run env ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -qq -o /dev/null \
      -P "$work/CE0001.INT" -e trace=close,unlink -e inject=close:error=EIO:when=1 -e inject=unlink:error=EIO:when=1 \
      "$cli" convert --format txt -C "$work" points.txt
    expect_failure "Input/output error (os error 5)"
    [ ! -s CE0001.INT ] || fail "CE0001.INT left with $(stat -c %s CE0001.INT) bytes"
    ;;
  write_zero)
    # A write that accepts nothing (the call is not made; the system "returns" 0).
    need_strace
    make_inputs
    inject "$work/CE0001.INT" write:retval=0:when=1 convert --format kml points.kml
    expect_failure "failed to write whole buffer"
    expect_no_output
    ;;
  out_of_memory)
    # 32 MB of address space is plenty for the program but not for the records (or the one
    # coordinates text) of these 24 to 92 MB inputs, made here rather than stored: the
    # conversion fails with the system's text, and the previous file stays.
    [ -z "${QUORVELA_SANITIZED:-}" ] || skip "the sanitizers reserve far more address space than the limit"
    yes '1,2' | head -n 6000000 >big.txt || true
    { echo '<kml><coordinates>'; yes '1,2' | head -n 6000000 || true; echo '</coordinates></kml>'; } >big.kml
    yes '<Zone lat="1" lon="2"/>' | head -n 4000000 >big.xml || true
    keep_previous
    for format in txt kml xml; do
      run bash -c 'ulimit -v 32000; exec "$0" convert big."$1"' "$cli" "$format"
      expect_failure "Cannot allocate memory (os error 12)"
      expect_previous
    done
    ;;
  memory_after_reading)
    # Memory that runs out while inspect reads or, after the whole input has been read, builds
    # its account: memory refused from each of the run's calls for it on. The account of many
    # parts is long enough to need memory of its own. Each run succeeds as the clean one did or
    # fails with the system's text; it never aborts.
    need_strace
    [ -z "${QUORVELA_SANITIZED:-}" ] || skip "the sanitizer's memory calls are its own"
    awk 'BEGIN { print "{\"type\":\"FeatureCollection\",\"features\":["
      for (p = 0; p < 400; p++) { printf "%s{\"type\":\"Feature\",\"properties\":{\"name\":\"часть %d\"},", p ? ",\n" : "", p
        printf "\"geometry\":{\"type\":\"LineString\",\"coordinates\":["
        for (i = 0; i < 200; i++) printf "%s[%.6f,%.6f]", i ? "," : "", 30 + i / 1e4, 59 + p / 1000
        printf "]}}" }
      print "]}" }' >parts.geojson
    keep_previous
    # The calls the start of the program makes (the loader's among them) are left alone.
    strace -f -qq -o version.trace -e trace=mmap,mremap,brk "$cli" --version >/dev/null
    startup=$(grep -cE '^[0-9]+ +(mmap|mremap|brk)\(' version.trace)
    for form in text json; do
      "$cli" inspect --as "$form" parts.geojson >clean.out 2>clean.err
      strace -f -qq -o memory.trace -e trace=mmap,mremap,brk "$cli" inspect --as "$form" parts.geojson >/dev/null 2>&1
      calls=()
      while read -r call; do calls+=("$call"); done < <(sed -nE 's/^[0-9]+ +(mmap|mremap|brk)\(.*/\1/p' memory.trace)
      for ((k = startup; k < ${#calls[@]}; k++)); do
        # From the kth call on, every call of each kind is refused (a refused break is the
        # old one returned, as the system does).
        declare -A before=([mmap]=0 [mremap]=0 [brk]=0)
        for ((j = 0; j < k; j++)); do before[${calls[j]}]=$((before[${calls[j]}] + 1)); done
        faults=(-e "inject=brk:retval=0:when=$((before[brk] + 1))+"
          -e "inject=mmap:error=ENOMEM:when=$((before[mmap] + 1))+"
          -e "inject=mremap:error=ENOMEM:when=$((before[mremap] + 1))+")
        run strace -f -qq -o /dev/null -e trace=mmap,mremap,brk "${faults[@]}" "$cli" inspect --as "$form" parts.geojson
        if [ "$status" -eq 0 ]; then
          cmp -s "$work/stdout" clean.out && cmp -s "$work/stderr" clean.err || fail "--as $form, memory refused from call $k on: exit 0 with other output"
        else
          [ "$status" -eq 1 ] || fail "--as $form, memory refused from call $k on: exit status $status ($(head -c 200 "$work/stderr"))"
          [ "$(tail -n 1 "$work/stderr")" = "Ошибка: Cannot allocate memory (os error 12)" ] ||
            fail "--as $form, memory refused from call $k on: '$(cat "$work/stderr")'"
        fi
        expect_previous
        unset before
      done
    done
    ;;
  *)
    fail "unknown case"
    ;;
esac
echo "ok [$case_name]"
