#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs it; a memory fault or undefined behaviour fails the test that met it.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset sanitized >/dev/null
cmake --build --preset sanitized --parallel "$(nproc)"
# Leaks are looked for too, except in the libraries below us (Qt, fontconfig and friends keep
# allocations for the life of the process); see scripts/lsan-suppressions.txt.
export ASAN_OPTIONS="abort_on_error=0:detect_stack_use_after_return=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"
cd build-asan
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
