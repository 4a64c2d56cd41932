#!/usr/bin/env bash
# Saves pictures of Voklink's windows into docs/screenshots/ (or the directory named): opens
# examples/counter.vok in the editor, Runs it on the simulated board (four steps, then run up to
# a breakpoint) and disassembles it in the memory window, all on a virtual X screen (Xvfb).
# Needs what ./run.sh installs (xvfb, xauth and the fonts among it); builds what it lacks.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshots}

[ -f build/build.ninja ] ||
    cmake --preset release >/dev/null
cmake --build build --target voklink-screenshots
mkdir -p "$out"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi

# A fixed screen and 96 dots an inch, so that the pictures come out the same on every machine;
# the windows' own settings, not the desktop's, decide how they look.
env -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_FONT_DPI -u QT_STYLE_OVERRIDE \
    QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1600x1200x24 -dpi 96 -nolisten tcp" \
    build/bin/voklink-screenshots examples/counter.vok "$out"
ls -l "$out"/*.png
