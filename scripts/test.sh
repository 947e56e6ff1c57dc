#!/usr/bin/env bash
# Builds Квимбли and runs every test: once as a normal build, once with AddressSanitizer and
# UndefinedBehaviorSanitizer; then every fuzz target for a short fixed time (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test

jobs=$(nproc)
# A compiler cache, where one is installed, makes a second run on the same machine quick.
export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-$(command -v ccache || true)}
status=0
run_suite() {
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" || status=1
}

run_suite build/debug -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite build/asan -DCMAKE_BUILD_TYPE=Debug -DQUIMBLY_SANITIZE=ON
scripts/fuzz.sh || status=1
exit $status
