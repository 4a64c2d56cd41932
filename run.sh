#!/usr/bin/env bash
# Installs what is missing, builds, and starts Voklink on the simulated board with the options
# and the file given, or with an example when no file is given.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
file_given=false
for argument in "$@"; do
    case $argument in
    -*) ;;
    *) file_given=true ;;
    esac
done
$file_given || set -- "$@" examples/counter.vok
exec build/bin/voklink --simulator "$@"
