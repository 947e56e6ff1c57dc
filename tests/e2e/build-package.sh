#!/usr/bin/env bash
# Builds the Debian package as the README says, in a build tree of its own: an optimised build (with
# Debian's hardening flags), then CPack. build-package.sh SOURCE TREE CPACK [COMPILER_LAUNCHER]
set -euo pipefail
source=$1 tree=$2 cpack=$3 launcher=${4:-}
cmake -S "$source" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUIMBLY_BUILD_TESTS=OFF \
    ${launcher:+"-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher"} >/dev/null
cmake --build "$tree" -j "$(nproc)"
rm -rf "$tree/package"
"$cpack" --config "$tree/CPackConfig.cmake" -B "$tree/package"
