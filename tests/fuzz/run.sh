#!/usr/bin/env bash
# Runs one libFuzzer target for a while: tests/fuzz/run.sh <target> <seconds> [libFuzzer options...]
# Targets: archive ini hotkey commandline updateanswer updatetrailer elfnote.
# Builds with clang into build-fuzz/ (LAUNCHER_FUZZ=ON). New inputs go to
# build-fuzz/corpus/<target>/, crashes to build-fuzz/crashes/<target>/; copy
# a crasher into tests/fuzz/corpus/<target>/ once it is fixed, so ./test
# replays it from then on.
set -euo pipefail

if [ $# -lt 2 ]; then
    sed -n 2,7p "$0" >&2
    exit 2
fi
target="$1"
seconds="$2"
shift 2

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="$ROOT/build-fuzz"
SEEDS="$ROOT/tests/fuzz/corpus/$target"
if [ ! -d "$SEEDS" ]; then
    echo "no such target: $target" >&2
    exit 2
fi
if ! command -v clang++ >/dev/null; then
    echo "clang++ is missing (Debian: apt-get install clang)" >&2
    exit 1
fi

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DLAUNCHER_FUZZ=ON -DLAUNCHER_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$BUILD" --target "fuzz_$target" -j"${FUZZ_BUILD_JOBS:-2}"

mkdir -p "$BUILD/corpus/$target" "$BUILD/crashes/$target" "$BUILD/scratch/$target"
# Extraction and file writes stay in a scratch folder of their own.
cd "$BUILD/scratch/$target"
export TMPDIR="$BUILD/scratch/$target"
exec "$BUILD/bin/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$BUILD/crashes/$target/" "$@" "$BUILD/corpus/$target" "$SEEDS"
