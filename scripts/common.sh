# Shared by ./run and ./test: install what is missing, then configure and build.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="$ROOT/build"

PACKAGES=(
    build-essential cmake ninja-build pkg-config binutils
    qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webengine-dev-tools
    qt6-httpserver-dev qt6-websockets-dev
    libqt6webenginecore6-bin libgl-dev
    libminizip-dev zlib1g-dev libssl-dev
    libxcb1-dev libxcb-keysyms1-dev libxcb-shape0-dev x11proto-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-wqy-microhei
    xvfb xauth xdotool x11-utils desktop-file-utils libglib2.0-bin openbox trayer
    libglib2.0-dev gvfs dbus
    weston xwayland qt6-wayland
    python3 zip unzip curl util-linux openssl strace ccache
    clang-tidy
    file lintian appstream
)

install_missing_packages() {
    local missing=()
    for pkg in "${PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}" >&2
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq >&2
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# The game engines that the real-game test pages load, from the npm registry
# at the versions of tests/realgames/package-lock.json, into the build tree;
# again only when that lock file changed. npm comes from Debian when the
# machine has none; a node installed some other way is left as it is.
REALGAMES_DIR="$BUILD_DIR/realgames"
install_real_games() {
    local lock="$ROOT/tests/realgames/package-lock.json"
    local stamp="$REALGAMES_DIR/installed-lock.sha256"
    local wanted
    wanted="$(sha256sum "$lock" | cut -d' ' -f1)"
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ] && [ -d "$REALGAMES_DIR/node_modules" ]; then
        return 0
    fi
    if ! command -v npm >/dev/null 2>&1; then
        PACKAGES+=(nodejs npm)
        install_missing_packages
    fi
    echo "Installing the game engines of $lock" >&2
    mkdir -p "$REALGAMES_DIR"
    rm -f "$stamp"
    cp "$ROOT/tests/realgames/package.json" "$lock" "$REALGAMES_DIR/"
    (cd "$REALGAMES_DIR" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >&2)
    echo "$wanted" >"$stamp"
}

# build_launcher [extra configure arguments...]
build_launcher() {
    cmake --preset default -S "$ROOT" "$@" >/dev/null
    cmake --build --preset default
}

# clang-tidy over our sources (findings are errors, see .clang-tidy). Slow,
# so ./test runs it only when CI=true. It reads the compile commands without
# the precompiled header: clang cannot load GCC's, and each file is then
# checked with the includes it names itself.
check_with_clang_tidy() {
    echo "clang-tidy: checking src/, tools/, tests/ and bench/" >&2
    local tidy_dir="$BUILD_DIR/clang-tidy"
    mkdir -p "$tidy_dir"
    sed -E 's# -Winvalid-pch -include [^ "]*/cmake_pch\.hxx##g' \
        "$BUILD_DIR/compile_commands.json" >"$tidy_dir/compile_commands.json"
    run-clang-tidy -quiet -j "$(nproc)" -p "$tidy_dir" "$ROOT/(src|tools|tests|bench)/.*\.cpp\$" >"$BUILD_DIR/clang-tidy.log" 2>&1 || {
        grep -E "(warning|error):" "$BUILD_DIR/clang-tidy.log" | sort -u >&2
        echo "clang-tidy found problems (full output: $BUILD_DIR/clang-tidy.log)" >&2
        return 1
    }
}

# The launcher prints its debug lines only when a logging rule asks for
# them; tests and benchmarks read them. Rules already set come after ours
# and so win over it.
turn_on_debug_lines() {
    export QT_LOGGING_RULES="launcher.*.debug=true${QT_LOGGING_RULES:+;$QT_LOGGING_RULES}"
}

# WebEngine's sandbox cannot run as root.
prepare_webengine_environment() {
    if [ "$(id -u)" -eq 0 ]; then
        export QTWEBENGINE_DISABLE_SANDBOX=1
    fi
}
