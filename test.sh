#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds, and runs every test; then the
# house's clang-tidy checks, the same tests under the sanitizers (memory and threads), a short
# run of each fuzz target, and Debian's checks of the package.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/check-format.sh
scripts/build.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)")
scripts/check-tidy.sh
scripts/test-sanitized.sh
scripts/test-tsan.sh
scripts/fuzz.sh "${VOKLINK_FUZZ_SECONDS:-30}"
scripts/check-package.sh
