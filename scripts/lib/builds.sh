# Sourced by the scripts that configure the test command's build folders (scripts/test,
# scripts/soak). Each folder has one set of options here, so that no script reconfigures
# another's build.

# configure_build PRESET: configures build/PRESET with its options. Warnings are errors in all
# (their presets take that from the base preset); the release build also carries the benchmarks,
# so that its bench_smoke test keeps the harness working.
configure_build() {
  local bench=OFF
  case "$1" in
    release) bench=ON ;;
    asan | cli) ;;
    *) echo "configure_build: no options for the build folder '$1'" >&2; return 2 ;;
  esac
  cmake --preset "$1" -DQUORVELA_BENCH=$bench >/dev/null
}
