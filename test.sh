#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then the same tests under the
# sanitizers (memory and threads) and a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)")
scripts/test-sanitized.sh
scripts/test-tsan.sh
scripts/fuzz.sh "${VOKLINK_FUZZ_SECONDS:-30}"
