#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source file of the project that the
# build compiles (build/compile_commands.json); any finding fails the script.
#   scripts/check-tidy.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
VOKLINK_CHECKS=1 scripts/install-deps.sh
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: build first" >&2; exit 2; }
# The project's own translation units, not the code Qt's moc generates into the build folder.
mapfile -t files < <(python3 - "$build/compile_commands.json" <<'PY'
import json, os, sys
root = os.getcwd()
seen = set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(root + "/") and "/build" not in path[len(root):] and path not in seen:
        seen.add(path)
        print(path)
PY
)
echo "clang-tidy: ${#files[@]} files"
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null
