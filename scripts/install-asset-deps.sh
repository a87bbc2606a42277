#!/bin/sh
# Installs the Debian packages that tools/build-assets needs to rebuild the pictures and sounds.
# The game itself does not need them: the built files are committed under assets/.
set -eu

PACKAGES="
python3
librsvg2-bin
libjpeg-turbo-progs
sox
libsox-fmt-base
libsox-fmt-mp3
fontconfig
fonts-dejavu-core
"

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
    echo "install-asset-deps: not root and no sudo; install these packages:$missing" >&2
    exit 1
fi
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
# shellcheck disable=SC2086
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
