#!/bin/sh
# The VCD files voklink-sim writes, read back by the tools people use: GTKWave's vcd2fst
# converts the whole file, and sigrok-cli reads the pins and sees blink's LED change every
# half second of the board's time.
# usage: vcd_readers.sh VOKLINK_SIM EXAMPLES_DIR
set -eu
sim=$1
examples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$sim" -n 60 --vcd "$work/blink.vcd" "$examples/blink.vok" >/dev/null 2>&1
vcd2fst "$work/blink.vcd" "$work/blink.fst" >/dev/null
[ -s "$work/blink.fst" ] || { echo "vcd2fst wrote nothing" >&2; exit 1; }

"$sim" -n 60 --vcd "$work/pins.vcd" --vcd-pins "$examples/blink.vok" >/dev/null 2>&1
# sigrok's own VCD output lists each change: "#TIME VALUEID".
sigrok-cli -I vcd:downsample=1000 -i "$work/pins.vcd" -O vcd >"$work/read.vcd"
changes=$(grep -E '^#[0-9]+ [01]!' "$work/read.vcd" | head -5 | tr '\n' ' ')
expected='#0 1! #501 0! #1002 1! #1503 0! #2004 1! '
if [ "$changes" != "$expected" ]; then
    echo "sigrok-cli read: $changes" >&2
    echo "expected:        $expected" >&2
    exit 1
fi

# Two pins that change in turn: both traces, in order.
cat >"$work/two.vok" <<'VOK'
DEFINE red   PIN1
DEFINE green PIN2
loop:   high red
        pause 100
        high green
        pause 100
        low red
        pause 100
        low green
        pause 100
        jmp loop
END
VOK
"$sim" -n 40 --vcd "$work/two.vcd" --vcd-pins "$work/two.vok" >/dev/null 2>&1
sigrok-cli -I vcd:downsample=1000 -i "$work/two.vcd" -O vcd >"$work/two-read.vcd"
grep -q 'var wire 1 ! red' "$work/two-read.vcd" && grep -q 'var wire 1 " green' "$work/two-read.vcd" ||
    { echo "sigrok-cli did not name red and green:" >&2; cat "$work/two-read.vcd" >&2; exit 1; }
# red rises, then green; red falls, then green; each 100 ms of board time apart.
order=$(grep -E '^#' "$work/two-read.vcd" | head -5 | tr '\n' ' ')
expected='#0 1! 0" #100 1" #201 0! #301 0" #402 1! '
if [ "$order" != "$expected" ]; then
    echo "sigrok-cli read: $order" >&2
    echo "expected:        $expected" >&2
    exit 1
fi
