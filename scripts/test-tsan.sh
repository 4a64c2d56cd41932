#!/usr/bin/env bash
# Builds the debugger's tests, the board thread's tests and the program tests (grading runs
# several simulated boards at once) with ThreadSanitizer into
# build-tsan/ and runs them; a data race fails the test that met it. The window tests are left
# out: Qt's own libraries are not built with the checker, which then cannot see how Qt hands
# work from one thread to another.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset tsan >/dev/null
cmake --build --preset tsan --parallel "$(nproc)" --target debugger_tests board_thread_tests programtest_tests
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
# Run where ctest runs them: in their source folder.
cd tests/debugger
for program in debugger_tests board_thread_tests; do
    "../../build-tsan/tests/$program" --gtest_brief=1
done
cd ../programtest
../../build-tsan/tests/programtest_tests --gtest_brief=1 --gtest_filter='*Grade*'

