#!/bin/sh
# Checks that the Debian package's copyright file and the metainfo carry the licence of the
# LICENSE file: the same MIT text and the same holder.
# usage: LicenceText.sh SOURCE_TREE
set -eu
tree=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# LICENSE from its permission notice on; the copyright file's "License: MIT" paragraph as
# plain text (one space of indent off, " ." for an empty line).
sed -n '/^Permission is hereby granted/,$p' "$tree/LICENSE" > "$work/licence"
awk '/^License: MIT$/ { inside = 1; next } /^$/ || /^[^ ]/ { inside = 0 } inside' \
    "$tree/cmake/debian/copyright" | sed 's/^ //; s/^\.$//' > "$work/copyright"
if ! diff -u "$work/licence" "$work/copyright"; then
    echo "LICENSE (-) and cmake/debian/copyright (+) differ" >&2
    exit 1
fi

holder=$(sed -n 's/^Copyright (c) //p' "$tree/LICENSE")
if ! grep -qx "Copyright: $holder" "$tree/cmake/debian/copyright"; then
    echo "cmake/debian/copyright does not name the holder of LICENSE: $holder" >&2
    exit 1
fi
if ! grep -q '<project_license>MIT</project_license>' "$tree/app/voklink.metainfo.xml.in"; then
    echo "app/voklink.metainfo.xml.in does not name the MIT licence" >&2
    exit 1
fi
