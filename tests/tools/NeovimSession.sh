#!/bin/sh
# Runs NeovimSession.lua in a headless Neovim against voklink-lsp.
# usage: NeovimSession.sh NVIM LSP-PROGRAM EXAMPLE.vok; exit 77 (skipped) without Neovim.
set -eu
nvim=$1
command -v "$nvim" >/dev/null 2>&1 || { echo "no Neovim: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Neovim keeps its state, logs and caches under the work folder, not in the user's home.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state"
export XDG_CACHE_HOME="$work/cache" VOKLINK_LSP="$2" VOKLINK_EXAMPLE="$3" VOKLINK_WORK="$work"
timeout 60 "$nvim" --headless --clean -c "luafile $(dirname "$0")/NeovimSession.lua" 2>&1
