#!/bin/sh
# Checks that a program's --help and its manual page list the same options, and that every
# option the page describes has a line of its own in --help too.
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

"$program" --help > "$work/usage"
# The page with roff's escaped minus signs as plain ones.
sed 's/\\-/-/g' "$page" > "$work/roff"

# Everywhere: the usage lines and the descriptions in --help; in the page, the synopsis and
# the option items (the line after each .TP).
options < "$work/usage" > "$work/help"
awk '/^\.SH/ { section = $2 } section == "SYNOPSIS" || item { print } { item = /^\.TP/ }' \
    "$work/roff" | options > "$work/page"
if ! diff -u "$work/help" "$work/page"; then
    echo "$program --help (-) and $page (+) list different options" >&2
    exit 1
fi

# Described: the options that open a line of --help (up to the two spaces before their
# description), and those of the page's items under OPTIONS.
awk '/^ +-/ { sub(/^ +/, ""); sub(/  .*/, ""); print }' "$work/usage" | options \
    > "$work/help-items"
awk '/^\.SH/ { section = $2 } section == "OPTIONS" && item { print } { item = /^\.TP/ }' \
    "$work/roff" | options > "$work/page-items"
if ! diff -u "$work/help-items" "$work/page-items"; then
    echo "$program --help (-) and $page (+) describe different options" >&2
    exit 1
fi
