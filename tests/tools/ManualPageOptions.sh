#!/bin/sh
# Checks that a program's --help and its manual page list the same options.
# usage: ManualPageOptions.sh PROGRAM PAGE
set -eu
program=$1
page=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every word that starts with one or two dashes and a letter, once each.
options() {
    grep -oE '(^|[^A-Za-z0-9-])--?[A-Za-z][A-Za-z-]*' | sed 's/^[^-]*//' | sort -u
}

"$program" --help | options > "$work/help"
# In the page: the synopsis and the option items (the line after each .TP), with roff's
# escaped minus signs as plain ones.
sed 's/\\-/-/g' "$page" |
    awk '/^\.SH/ { section = $2 } section == "SYNOPSIS" || item { print } { item = /^\.TP/ }' |
    options > "$work/page"
if ! diff -u "$work/help" "$work/page"; then
    echo "$program --help (-) and $page (+) list different options" >&2
    exit 1
fi
