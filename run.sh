#!/usr/bin/env bash
# Installs what is missing, builds, and starts Voklink on the simulated board with an example.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
exec build/bin/voklink --simulator examples/counter.vok "$@"
