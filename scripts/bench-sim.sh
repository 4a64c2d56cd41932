#!/usr/bin/env bash
# bench-sim.sh: host instructions that voklink-sim spends on one simulated instruction, on tight
# loops without output, counted with callgrind (the count does not depend on the load).
#
#   scripts/bench-sim.sh            (BUILD=build-dir, default build)
#
# Each loop runs twice, for 1 M and for 11 M simulated instructions; the difference of the two
# counts over the 10 M instructions between them leaves out start-up, assembly and download.
# The whole road is counted: the simulated CPU, the board's slices and dumps, the link and the
# debugger's handling of every event. Installs valgrind with apt-get when it is missing.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$ROOT/build}
SIM=$BUILD/bin/voklink-sim

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

if ! command -v valgrind >/dev/null; then
    echo "installing valgrind" >&2
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        valgrind >/dev/null
fi
if [ ! -x "$SIM" ]; then
    echo "building voklink-sim in $BUILD" >&2
    [ -f "$BUILD/CMakeCache.txt" ] ||
        cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$BUILD" --target voklink-sim >/dev/null
fi

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

write_loop() { # name, then the loop's lines
    local name=$1
    shift
    printf '%s\n' "$@" END >"$WORK/$name.vok"
}
write_loop jump 'loop: jmp loop'
write_loop increment 'loop: inc B1' '      jmp loop'
write_loop countdown 'loop: decjnz B1, loop' '      jmp loop'
write_loop add-compare 'loop: add B1, 3' '      cmp B1, 200' '      jnz loop' '      jmp loop'
write_loop rotate 'loop: rr B1' '      jmp loop'

instructions() { # the callgrind count of one run: file, simulated instructions
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$SIM" -n "$2" "$1" 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

printf '%-12s %s\n' loop 'host instructions per simulated instruction'
for source in "$WORK"/*.vok; do
    short=$(instructions "$source" 1000000)
    long=$(instructions "$source" 11000000)
    printf '%-12s %s\n' "$(basename "$source" .vok)" \
        "$(awk -v a="$short" -v b="$long" 'BEGIN { printf "%.1f", (b - a) / 10000000 }')"
done
