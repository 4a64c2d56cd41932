#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs each for SECONDS seconds
# (default 600), starting from the seed corpus made of examples/ and keeping what it finds in
# build-fuzz/corpus/TARGET. A crash, a sanitizer report or a failed expectation stops that
# target with its input saved as build-fuzz/findings/TARGET-*; the script then fails.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_assembler fuzz_board_protocol fuzz_debug_event
                                     fuzz_disassembler fuzz_file_reader fuzz_text fuzz_lsp_server)

VOKLINK_FUZZ=1 scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --parallel "$(nproc)" --target "${targets[@]}"

mkdir -p build-fuzz/findings
failed=()
for target in "${targets[@]}"; do
    corpus="build-fuzz/corpus/$target"
    mkdir -p "$corpus"
    # The examples are the seeds of every target: sources for the text targets, bytes for
    # the others (the assembled images come from the board's own tests).
    cp -n examples/*.vok "$corpus/" 2>/dev/null || true
    echo "== $target: $seconds s"
    if ! "build-fuzz/fuzz/$target" "$corpus" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="build-fuzz/findings/$target-" \
        > "build-fuzz/$target.log" 2>&1; then
        failed+=("$target")
        tail -n 40 "build-fuzz/$target.log"
    else
        grep -E "stat::number_of_executed_units|cov:" "build-fuzz/$target.log" | tail -n 2
    fi
done
if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzzing found faults in: ${failed[*]} (inputs in build-fuzz/findings/)"
    exit 1
fi
