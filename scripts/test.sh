#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: a plain build, then the same tests
# under AddressSanitizer and UBSan, then short runs of the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

jobs=$(nproc)
passed=0

# Runs ctest in a build directory and adds its count to the total.
run_ctest() {
  local dir=$1; shift
  local log="$dir/ctest.log"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@" | tee "$log"
  passed=$((passed + $(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -1)))
}

build_and_test() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DORVEL_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  run_ctest "$dir"
}

echo "== plain build, with the benchmarks built (never run: their timings depend on the machine)"
build_and_test build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEL_BENCH=ON

echo "== AddressSanitizer + UBSan"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  build_and_test build/asan -DCMAKE_BUILD_TYPE=Debug -DORVEL_SANITIZE=ON

echo "== ThreadSanitizer: the tests labelled tsan"
cmake -S . -B build/tsan -G Ninja -DORVEL_WERROR=ON -DORVEL_TSAN=ON -DORVEL_UI=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/tsan -j "$jobs" --target net_session_tests net_stress cli_terminal_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" run_ctest build/tsan -L tsan

echo "== fuzz targets, a few seconds each"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DORVEL_WERROR=ON -DORVEL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz -j "$jobs"
rm -rf build/fuzz/seeds && build/fuzz/fuzz/make_seeds build/fuzz/seeds
for target in login_checks session_messages message_reader stored_files; do
  mkdir -p "build/fuzz/corpus/$target"
  log="build/fuzz/$target.log"
  if ! build/fuzz/fuzz/${target}_fuzz -max_total_time="${FUZZ_SECONDS:-5}" -print_final_stats=0 \
      "build/fuzz/corpus/$target" "build/fuzz/seeds/$target" >"$log" 2>&1; then
    tail -40 "$log"
    echo "fuzz target $target found a fault"
    exit 1
  fi
  grep -E '^Done' "$log" | sed "s/^/$target: /"
done

echo "all stages: $passed passed, 0 failed"
