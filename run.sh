#!/usr/bin/env bash
# Installs what is missing, builds, and starts Voklink on the simulated board: with the file
# and options given, or else with an example.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
if [ $# -eq 0 ]; then
    set -- examples/counter.vok
fi
exec build/bin/voklink --simulator "$@"
