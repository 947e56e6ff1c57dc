#!/usr/bin/env bash
# Builds the benchmark in Release and runs it: references of 32 767 and 100 000 records written by
# its own generator, every operation beside its baseline (grep, cat, std::stable_sort) in the same
# run, and a table of times, ratios and targets at the end.
# Usage: bench/run.sh [--records 32767,100000] [--rounds 7] [--dir folder-for-the-references]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-$(command -v ccache || true)}
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUIMBLY_E2E=OFF >/dev/null
cmake --build build/bench --target quimbly-bench
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} build/bench/bin/quimbly-bench "$@"
