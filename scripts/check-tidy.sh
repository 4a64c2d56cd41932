#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the project's source files that the build
# compiles (build/compile_commands.json); any finding fails the script.
#
#   scripts/check-tidy.sh [--changed] [BUILD_DIR]
#
# --changed: only the files that changed since the branch left its upstream (or, when nothing
# did, in the last commit), uncommitted and new files included; a changed header brings the
# files that include it.
set -euo pipefail
cd "$(dirname "$0")/.."
changed=false
if [ "${1:-}" = --changed ]; then
    changed=true
    shift
fi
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

if $changed; then
    base=""
    if upstream=$(git rev-parse --verify -q '@{upstream}' 2>/dev/null); then
        fork=$(git merge-base HEAD "$upstream")
        [ "$fork" != "$(git rev-parse HEAD)" ] && base=$fork
    fi
    if [ -z "$base" ]; then
        base=$(git rev-parse --verify -q HEAD~1 2>/dev/null || git hash-object -t tree /dev/null)
    fi
    mapfile -t touched < <({
        git diff --name-only "$base" -- '*.cpp' '*.h'
        git ls-files --others --exclude-standard -- '*.cpp' '*.h'
    } | sort -u)
    selected=()
    for file in "${files[@]}"; do
        relative=${file#"$PWD"/}
        for name in "${touched[@]}"; do
            if [ "$relative" = "$name" ] ||
                { [[ $name == *.h ]] &&
                    grep -qE "#include [\"<]([^\">]*/)?$(basename "$name" .h)\.h[\">]" "$file"; }; then
                selected+=("$file")
                break
            fi
        done
    done
    echo "clang-tidy: ${#touched[@]} changed C++ files since $(git rev-parse --short "$base"), ${#selected[@]} files to check"
    [ ${#selected[@]} -eq 0 ] && exit 0
    files=("${selected[@]}")
else
    echo "clang-tidy: ${#files[@]} files"
fi
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null
