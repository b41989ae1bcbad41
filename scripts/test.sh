#!/usr/bin/env bash
# `make test`: installs what is missing, configures and builds the test build (one build, under
# AddressSanitizer and UndefinedBehaviorSanitizer), runs every test, and prints how long each step
# took so every CI run shows its budget.
# Usage: test.sh BUILD_DIR JOBS [extra cmake flags...]
set -euo pipefail
build_dir=$1
jobs=$2
shift 2
cd "$(dirname "$0")/.."

timings=()
step() {
  local name=$1
  shift
  local start=$SECONDS rc=0
  "$@" || rc=$?
  local took=$((SECONDS - start))
  timings+=("$name ${took} s")
  echo "== time: $name took ${took} s"
  return "$rc"
}

configure() {
  if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMEROVANE_SANITIZE=ON \
      -DMEROVANE_UNITY_BUILD=ON -DMEROVANE_BUILD_BENCH=OFF "$@"
  fi
}

# Most test programs spend much of their time waiting for the backend, child processes and
# timers: running twice as many as there are cores keeps the cores busy.
run_tests() {
  local status=0
  (cd "$build_dir" && ctest --output-on-failure -j "$((jobs * 2))") 2>&1 | tee "$build_dir/ctest.log" || status=$?
  return "$status"
}

started=$SECONDS
step install bash scripts/install-deps.sh
step configure configure "$@"
step build cmake --build "$build_dir" -j "$jobs"
status=0
step tests run_tests || status=$?
if [ "$status" -ne 0 ]; then
  timings+=("tests failed")
fi
echo "== timings on $(nproc) cores: $(IFS=,; echo "${timings[*]}" | sed 's/,/, /g'); total $((SECONDS - started)) s"
# CTest's own closing line last, where CI looks for it.
grep -E 'tests passed, [0-9]+ tests failed' "$build_dir/ctest.log" | tail -n 1 || true
exit "$status"
