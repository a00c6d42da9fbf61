#!/usr/bin/env bash
# Sets up a Debian 12 machine for Tabwright, builds it, and then either starts the
# program or runs the whole test suite.
#
#   ./tabwright.sh run    install what is missing, build, start the program
#   ./tabwright.sh test   install what is missing, build, run every test
#
# Settings from the environment:
#   BUILD_DIR            build folder (default: build)
#   TABWRIGHT_WERROR=1   treat compiler warnings as errors
#   TABWRIGHT_SANITIZE=1 build and test with AddressSanitizer and UBSan
#   TABWRIGHT_LINE_TABLES=1 line tables as the only debug information: a faster
#                        build whose stack traces still name file and line
set -euo pipefail
cd "$(dirname "$0")"

# Every Debian package the program, its build and its tests need.
PACKAGES=(
    cmake ninja-build g++ clang libclang-rt-14-dev lld pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins libxcb-cursor0
    libfontconfig-dev libfreetype-dev libbenchmark-dev
    fonts-liberation2 fonts-dejavu-core fonts-wine fonts-noto-core fonts-symbola fontconfig
    poppler-utils xvfb xauth libxkbcommon-dev
    cups cups-client cups-daemon printer-driver-cups-pdf libcups2-dev
    libreoffice-writer-nogui libreoffice-calc-nogui libzip-dev desktop-file-utils appstream
    shared-mime-info glabels-data libzint-dev libzxing-dev
)

install_packages() {
    local missing=()
    for package in "${PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Tabwright needs these Debian packages. Install them as root with:" >&2
        echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
    local dir=${BUILD_DIR:-build}
    local options=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
    [ "${TABWRIGHT_WERROR:-0}" = 1 ] && options+=(-DTABWRIGHT_WERROR=ON)
    [ "${TABWRIGHT_SANITIZE:-0}" = 1 ] && options+=(-DTABWRIGHT_SANITIZE=ON)
    [ "${TABWRIGHT_LINE_TABLES:-0}" = 1 ] && options+=(-DTABWRIGHT_LINE_TABLES=ON)
    cmake -S . -B "$dir" "${options[@]}"
    cmake --build "$dir" -j "$(nproc)"
}

case "${1:-}" in
run)
    install_packages
    build
    exec "${BUILD_DIR:-build}/bin/tabwright"
    ;;
test)
    install_packages
    build
    # Sanitizer reports (leaks included) end the test that shows them.
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j 2
    ;;
*)
    sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
