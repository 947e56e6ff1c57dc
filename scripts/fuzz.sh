#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs each one for a fixed time on seeds
# taken from the bundled reference: scripts/fuzz.sh [SECONDS-PER-TARGET] (default 15).
# A crash, a sanitizer report or a mismatch with the reference version fails the run; the input that
# did it stays in build/fuzz/artifacts/<target>-crash-<hash>, and `build/fuzz/bin/<target> FILE`
# runs it again. Inputs the fuzzer found interesting gather in build/fuzz/corpus/<target>.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh fuzz

seconds=${1:-15}
dir=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUIMBLY_BUILD_TESTS=OFF -DQUIMBLY_FUZZ=ON >/dev/null
cmake --build "$dir" -j "$(nproc)" --target quimbly_fuzzers
rm -rf "$dir/seeds"
"$dir/bin/quimbly-fuzz-seeds" data/reference.txt "$dir/seeds"
mkdir -p "$dir/artifacts"

status=0
for fuzzer in "$dir"/bin/fuzz_*; do
    target=$(basename "$fuzzer")
    seeds="$dir/seeds/$target"
    corpus="$dir/corpus/$target"
    log="$dir/artifacts/$target.log"
    if [ ! -d "$seeds" ]; then
        echo "fuzz: no seeds for $target" >&2
        status=1
        continue
    fi
    mkdir -p "$corpus"
    echo "fuzz: $target for $seconds s"
    # New inputs go to the first folder; the seeds are only read.
    if "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$dir/artifacts/$target-" "$corpus" "$seeds" >"$log" 2>&1; then
        grep -E '^(Done|stat::number_of_executed_units)' "$log" || true
    else
        echo "fuzz: $target FAILED; its log: $log" >&2
        grep -E 'ERROR|mismatch|SUMMARY|Test unit written' "$log" >&2 || tail -30 "$log" >&2
        status=1
    fi
done
exit $status
