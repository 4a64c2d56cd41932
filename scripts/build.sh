#!/usr/bin/env bash
# Configures and builds Voklink into build/ (programs in build/bin, tests in build/tests).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)"
