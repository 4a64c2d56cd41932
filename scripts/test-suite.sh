#!/usr/bin/env bash
# Runs the normal suite in build/ (scripts/build.sh builds it) on the offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/../build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
