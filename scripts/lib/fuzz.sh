# Sourced by the scripts that build and run the libFuzzer targets (scripts/test-fuzz,
# scripts/fuzz-campaign): the fuzz build, its targets and each target's dictionary. Expects
# the current directory to be the top of the source tree.

# build_fuzz_targets: configures and builds build/fuzz (every target of fuzz_all).
build_fuzz_targets() {
  cmake --preset fuzz -DQUORVELA_WERROR=ON >/dev/null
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
