#!/usr/bin/env bash
# Builds Квимбли with the bundled reference and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIMBLY_BUILD_TESTS=OFF >/dev/null
cmake --build build/release
# The program reads tags.dat from its current directory.
cd build/release/bin
exec ./quimbly
