#!/usr/bin/env bash
# The project's checks, at two levels:
#
#   ./test.sh          the quick check: installs what is missing, checks the formatting, builds,
#                      runs every test of the normal suite, and clang-tidy over the C++ files
#                      that changed (since the branch left its upstream, or in the last commit)
#   ./test.sh --full   everything CI checks: the quick check with clang-tidy over every file
#                      (in the background, at the lowest priority), then the suite under
#                      AddressSanitizer and UndefinedBehaviorSanitizer, the threaded tests under
#                      ThreadSanitizer, each fuzz target for 30 s, and Debian's checks of the
#                      package
#
# Each step's time is printed when the run ends.
set -euo pipefail
cd "$(dirname "$0")"

usage() {
    echo "usage: ./test.sh [--full]"
}
level=quick
case $# in
0) ;;
1)
    case $1 in
    --full) level=full ;;
    -h | --help)
        usage
        exit 0
        ;;
    *)
        echo "test.sh: unknown option: $1" >&2
        usage >&2
        exit 2
        ;;
    esac
    ;;
*)
    usage >&2
    exit 2
    ;;
esac

source scripts/steps.sh

# Everything the level needs in one round of apt-get.
if [ "$level" = full ]; then
    step "packages" env VOKLINK_CHECKS=1 VOKLINK_FUZZ=1 VOKLINK_PACKAGE=1 scripts/install-deps.sh
else
    step "packages" env VOKLINK_CHECKS=1 scripts/install-deps.sh
fi
step "format" scripts/check-format.sh
step "build" scripts/build.sh
step "tests" scripts/test-suite.sh
if [ "$level" = quick ]; then
    step "clang-tidy, changed files" scripts/check-tidy.sh --changed
    exit 0
fi
step_in_background "clang-tidy, every file" scripts/check-tidy.sh
step "tests under ASan and UBSan" scripts/test-sanitized.sh
step "threaded tests under TSan" scripts/test-tsan.sh
step "fuzz targets, ${VOKLINK_FUZZ_SECONDS:-30} s each" scripts/fuzz.sh "${VOKLINK_FUZZ_SECONDS:-30}"
step "Debian package" scripts/check-package.sh
wait_for_background
