#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs the whole test suite there, the unit tests with leak
# checks: tests/sanitizers/run.sh [ctest options...]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$ROOT/scripts/common.sh"
install_missing_packages
BUILD="$ROOT/build-asan"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLAUNCHER_SANITIZE="address;undefined" >/dev/null
cmake --build "$BUILD"
prepare_webengine_environment
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}"
# The web engine's Chromium frees some objects through a base of another
# size; that library is not ours to fix, and the check cannot be limited to
# it. A small quarantine keeps the memory-bound tests measuring our buffers,
# not freed blocks the sanitizer holds back.
export ASAN_OPTIONS="new_delete_type_mismatch=0:quarantine_size_mb=16:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$ROOT/tests/sanitizers/lsan.supp:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:${UBSAN_OPTIONS:-}"
cd "$BUILD"
run_ctest() {
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" ctest --output-on-failure --timeout 900 "$@"
    else
        ctest --output-on-failure --timeout 900 "$@"
    fi
}
# Leaks are checked where only our code and Qt Core run. In the GUI and
# end-to-end tests the web engine, D-Bus and the display libraries keep
# allocations until the process ends, some in libraries already unloaded,
# which no suppression can name.
status=0
run_ctest -L unit "$@" || status=$?
ASAN_OPTIONS="detect_leaks=0:$ASAN_OPTIONS" run_ctest -LE unit "$@" || status=$?
exit "$status"
