#!/usr/bin/env bash
# bench-peers.sh: voklink-asm against two other assemblers (avra for AVR, gpasm for PIC) on
# comparable programs of 700 lines and of 2 lines, each as a whole process.
#
#   scripts/bench-peers.sh [ROUNDS]        (default 300 rounds; BUILD=build-dir, default build)
#
# Installs avra and gputils with apt-get when they are missing, builds voklink-asm when it is
# missing, writes the six programs into a temporary directory and runs the assemblers
# interleaved (each round runs every program once, in a shuffled order), so that a change in
# the machine's load falls on all of them alike. It prints the median CPU time (user + system)
# and wall time of each, and voklink-asm's ratio to each peer. With valgrind installed it also
# counts each process's instructions with callgrind, which does not depend on the load.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$ROOT/build}
ROUNDS=${1:-300}
VOKLINK_ASM=$BUILD/bin/voklink-asm

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
command -v avra >/dev/null || missing+=(avra)
command -v gpasm >/dev/null || missing+=(gputils)
command -v python3 >/dev/null || missing+=(python3)
if [ ${#missing[@]} -gt 0 ]; then
    echo "installing ${missing[*]}" >&2
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
fi
if [ ! -x "$VOKLINK_ASM" ]; then
    echo "building voklink-asm in $BUILD" >&2
    [ -f "$BUILD/CMakeCache.txt" ] ||
        cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$BUILD" --target voklink-asm >/dev/null
fi

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

exec python3 - "$WORK" "$VOKLINK_ASM" "$ROUNDS" <<'PYTHON'
import os, random, re, shutil, statistics, subprocess, sys, time

work, voklink_asm, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])

# One line kind in each row: the Voklink line with its code size, and the nearest AVR and PIC
# line. LABEL stands for the label of the line's block (one label every seventh line),
# FIRST for the first label.
POOL = [
    ("mov count, flags", 3, "mov count, flags", "movf count, w"),
    ("add total, LIMIT", 4, "subi count, low(LIMIT)", "addlw low LIMIT"),
    ("high LED", 2, "sbi 0x18, LED", "bsf PORTB, LED"),
    ("cmp count, MAX", 3, "cpi count, MAX", "sublw MAX"),
    ("la ptr, FIRST", 4, "ldi r30, low(FIRST)", "movlw low FIRST"),
    ("readram B1, B2", 3, "add r1, r2", "addwf count, f"),
    ("inc total", 2, "adiw r24, 1", "incf flags, f"),
    ("decjnz count, LABEL", 2, "brne LABEL", "decfsz count, f"),
    ("jz FIRST", 2, "rjmp FIRST", "goto FIRST"),
    ("sound KEY, total", 3, "out 0x18, count", "movwf flags"),
    ("mul ptr, STEP", 4, "mul count, flags", "clrw"),
    ("ret", 1, "ret", "return"),
    ("db 1, 2, 3", 3, ".db 1, 2, 3, 4", "dt 1, 2, 3"),
    ("dw 0x1234, 0x5678", 4, ".dw 0x1234, 0x5678", "dw 0x1234, 0x2678"),
]
HEADERS = {
    "vok": ["DEFINE count B4", "DEFINE flags B5", "DEFINE ptr W8", "DEFINE total W9",
            "DEFINE LED PIN3", "DEFINE KEY PIN4", "DEFINE MAX 200", "DEFINE STEP 0x10",
            "DEFINE LIMIT 1000", "; generated for the comparison"],
    "avr": [".device ATmega8", ".def count = r16", ".def flags = r17", ".equ MAX = 200",
            ".equ LED = 3", ".equ STEP = 0x10", ".equ LIMIT = 1000", ".cseg", ".org 0",
            "; generated for the comparison"],
    "pic": ["    radix hex", "count equ 0x20", "flags equ 0x21", "MAX equ .200",
            "LED equ 3", "PORTB equ 6", "STEP equ 0x10", "LIMIT equ .1000", "    org 0",
            "; generated for the comparison"],
}
ENDS = {"vok": "END", "avr": "; end", "pic": "    end"}


def program(kind, lines):
    """The 700-line program: the Voklink one fills just under 2048 bytes of code."""
    column = {"vok": 0, "avr": 2, "pic": 3}[kind]
    text = list(HEADERS[kind])
    budget, used, labels, pick = 2046, 0, 0, 0
    while len(text) < lines - 1:
        after = lines - 1 - len(text) - 1
        chosen = POOL[11]
        for tries in range(len(POOL)):
            candidate = POOL[(pick + tries) % len(POOL)]
            left = budget - used - candidate[1]
            if after <= left <= after * 4:
                chosen = candidate
                break
        label = ""
        if len(text) % 7 == 0 and labels < 100:
            label = "L%d: " % labels
            labels += 1
        line = chosen[column].replace("LABEL", "L%d" % (labels - 1)).replace("FIRST", "L0")
        text.append(label + line if kind == "vok" else (label or "    ") + line)
        used += chosen[1]
        pick += 1
    text.append(ENDS[kind])
    return text


SMALL = {"vok": ["ret", "END"], "avr": [".device ATmega8", "ret"], "pic": ["    return", "    end"]}

files = {}
for kind, suffix in (("vok", ".vok"), ("avr", ".asm"), ("pic", ".asm")):
    for size, lines in ((700, program(kind, 700)), (2, SMALL[kind])):
        assert len(lines) == size, (kind, size, len(lines))
        path = os.path.join(work, "%s%d%s" % (kind, size, suffix))
        with open(path, "w", newline="") as out:
            out.write("\r\n".join(lines) + "\r\n")
        files[(kind, size)] = path

COMMANDS = {
    "voklink-asm": lambda size: [voklink_asm, files[("vok", size)]],
    "avra": lambda size: ["avra", files[("avr", size)]],
    "gpasm": lambda size: ["gpasm", "-p", "16f877a", files[("pic", size)]],
}
NAMES = list(COMMANDS)
devnull = os.open(os.devnull, os.O_WRONLY)


def run(argv):
    """CPU microseconds (user + system) and wall microseconds of one run."""
    begin = time.perf_counter()
    pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=[
        (os.POSIX_SPAWN_DUP2, devnull, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)])
    _, status, usage = os.wait4(pid, 0)
    wall = (time.perf_counter() - begin) * 1e6
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("%s failed; run it by hand to see why" % " ".join(argv))
    return (usage.ru_utime + usage.ru_stime) * 1e6, wall


os.chdir(work)
jobs = [(name, size) for size in (700, 2) for name in NAMES]
for job in jobs:  # once each before timing: files in the page cache, outputs created
    run(COMMANDS[job[0]](job[1]))
cpu = {job: [] for job in jobs}
wall = {job: [] for job in jobs}
for _ in range(rounds):
    random.shuffle(jobs)
    for job in jobs:
        c, w = run(COMMANDS[job[0]](job[1]))
        cpu[job].append(c)
        wall[job].append(w)

instructions = {}
if shutil.which("valgrind"):
    for job in jobs:
        argv = ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"]
        result = subprocess.run(argv + COMMANDS[job[0]](job[1]), capture_output=True, text=True)
        found = re.search(r"Collected : (\d+)", result.stderr)
        instructions[job] = int(found.group(1)) if found else None

print("%d interleaved rounds; medians; ratio = voklink-asm / peer" % rounds)
print("%-6s %-12s %12s %12s %14s %10s %10s" %
      ("lines", "assembler", "CPU us", "wall us", "instructions", "CPU ratio", "instr ratio"))
for size in (700, 2):
    base_cpu = statistics.median(cpu[("voklink-asm", size)])
    base_ins = instructions.get(("voklink-asm", size))
    for name in NAMES:
        c = statistics.median(cpu[(name, size)])
        w = statistics.median(wall[(name, size)])
        ins = instructions.get((name, size))
        ratio = "" if name == NAMES[0] else "%.2f" % (base_cpu / c)
        ins_ratio = "" if name == NAMES[0] or not ins or not base_ins else "%.2f" % (base_ins / ins)
        print("%-6d %-12s %12.0f %12.0f %14s %10s %10s" %
              (size, name, c, w, "{:,}".format(ins) if ins else "-", ratio, ins_ratio))
PYTHON
