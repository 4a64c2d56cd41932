#!/usr/bin/env bash
# Builds the Debian package as docs/installing.md does and checks it with Debian's lintian (no
# error, no warning) and its AppStream metainfo with appstreamcli; installs the two when missing.
set -euo pipefail
cd "$(dirname "$0")/.."

VOKLINK_PACKAGE=1 scripts/install-deps.sh
# The package is made of the normal build: brought up to date, configured only when it is new.
if [ -f build/build.ninja ]; then
    cmake --build --preset release --parallel "$(nproc)"
else
    scripts/build.sh
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
package=build/voklink_${version}_$(dpkg --print-architecture).deb
rm -f "$package"
(cd build && cpack -G DEB >/dev/null)

echo "lintian $package"
lintian --fail-on error,warning --info "$package"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$package" "$unpacked"
for metainfo in "$unpacked"/usr/share/metainfo/*.metainfo.xml; do
    appstreamcli validate --no-net "$metainfo"
done
echo "check-package: $package passes lintian and appstreamcli"
