#!/usr/bin/env bash
# Installs the Debian 12 packages Voklink needs to build, test and run; skips what is there.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config ccache
    qt6-base-dev libgl-dev libhidapi-dev
    libgtest-dev libbenchmark-dev nlohmann-json3-dev libtomlplusplus-dev libxml2-utils lcov
    sigrok-cli gtkwave
    fonts-dejavu-core fonts-liberation2
    xvfb xauth
    neovim
)
# The fuzz targets need clang and its libFuzzer runtime (scripts/fuzz.sh sets this).
if [ "${VOKLINK_FUZZ:-0}" = 1 ]; then
    packages+=(clang libclang-rt-14-dev)
fi
# The format and tidy checks (scripts/check-format.sh, scripts/check-tidy.sh set this).
if [ "${VOKLINK_CHECKS:-0}" = 1 ]; then
    packages+=(clang-format clang-tidy)
fi
# Debian's checks of the package (scripts/check-package.sh sets this).
if [ "${VOKLINK_PACKAGE:-0}" = 1 ]; then
    packages+=(lintian appstream)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
