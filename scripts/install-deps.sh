#!/bin/sh
# Installs the Debian packages Merge Meadow builds, runs and tests with; skips those already there.
# The JDK builds libmerge-meadow.so (its JNI headers) and runs the JVM test.
# With "fuzz", also clang and its libFuzzer runtime for scripts/fuzz; with "bench", the virtual X
# display scripts/bench measures the window in.
set -eu

PACKAGES="
build-essential
cmake
ninja-build
pkg-config
libsdl2-dev
libsdl2-image-dev
libsdl2-ttf-dev
libsdl2-mixer-dev
libtinyxml2-dev
nlohmann-json3-dev
libsqlite3-dev
zlib1g-dev
libgtest-dev
libgmock-dev
libbenchmark-dev
fontconfig
libfontconfig-dev
fonts-dejavu-core
python3
default-jdk-headless
"
if [ "${1:-}" = "fuzz" ]; then
    PACKAGES="$PACKAGES clang libclang-rt-14-dev"
fi
if [ "${1:-}" = "bench" ]; then
    PACKAGES="$PACKAGES xvfb xauth"
fi

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "install-deps: not root and no sudo; install these packages:$missing" >&2
    exit 1
fi
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
# shellcheck disable=SC2086
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
