# Sourced by the scripts that build and run the libFuzzer targets (scripts/test-fuzz,
# scripts/fuzz-campaign): the fuzz build, its targets and each target's dictionary. Expects
# the current directory to be the top of the source tree.

# build_fuzz_targets: configures and builds build/fuzz (every target of fuzz_all).
build_fuzz_targets() {
  cmake --preset fuzz >/dev/null
  cmake --build build/fuzz -j2 --target fuzz_all
}

# fuzz_targets [TARGET...]: prints the targets to run, one a line: those given, or else every
# one the build made, so that a new target joins without a change here.
fuzz_targets() {
  if [ $# -gt 0 ]; then
    printf '%s\n' "$@"
    return
  fi
  local binary found=0
  for binary in build/fuzz/fuzz/fuzz_*; do
    [ -f "$binary" ] && [ -x "$binary" ] || continue
    echo "${binary##*/fuzz_}"
    found=1
  done
  [ "$found" = 1 ] || { echo "fuzz_targets: no fuzz_* programs in build/fuzz/fuzz" >&2; return 1; }
}

# fuzz_limits [UNIT_SECONDS]: prints the limits of every run of a target, one a line: the memory
# it may take, and the seconds one input may take (10 unless given).
fuzz_limits() {
  printf '%s\n' -rss_limit_mb=2048 -timeout="${1:-10}"
}

# fuzz_run_options TARGET SECONDS FINDINGS [UNIT_SECONDS]: prints the options of a fuzzing run of
# TARGET for SECONDS, one a line: the limits, the final statistics (the scripts read the count of
# runs there), a finding kept as FINDINGS/TARGET-..., and the target's dictionary if it has one.
fuzz_run_options() {
  fuzz_limits "${4:-}"
  printf '%s\n' -max_total_time="$2" -print_final_stats=1 -artifact_prefix="$3/$1-"
  fuzz_dictionary "$1"
}

# fuzz_dictionary TARGET: prints the -dict= option for the target, or nothing when it has none:
# its own fuzz/TARGET.dict where there is one, else the one of its input's syntax.
fuzz_dictionary() {
  if [ -f "$PWD/fuzz/$1.dict" ]; then
    echo "-dict=$PWD/fuzz/$1.dict"
    return
  fi
  case "$1" in
    parse_decimal | txt) ;;
    kmz) echo "-dict=$PWD/fuzz/zip.dict" ;;
    *) echo "-dict=$PWD/fuzz/xml.dict" ;;
  esac
}
