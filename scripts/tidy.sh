#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy over every application source of a configured
# build folder (its compile_commands.json). Needs clang-tidy 17 or later for the coroutine checks.
# Usage: scripts/tidy.sh [build folder] [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${2:-$(nproc)}
tidy=""
for candidate in clang-tidy-22 clang-tidy-19 clang-tidy-18 clang-tidy-17 clang-tidy; do
  if command -v "$candidate" >/dev/null && "$candidate" --list-checks -checks='*' 2>/dev/null |
      grep -q cppcoreguidelines-avoid-capturing-lambda-coroutines; then
    tidy=$candidate
    break
  fi
done
if [ -z "$tidy" ]; then
  echo "tidy: no clang-tidy with the coroutine checks (install clang-tidy-19)" >&2
  exit 1
fi
find app -name '*.cpp' ! -name '*_win.cpp' -print0 | sort -z |
  xargs -0 -n 4 -P "$jobs" "$tidy" -p "$build" --quiet
