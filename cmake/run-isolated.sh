#!/usr/bin/env bash
# Runs one test with its own empty HOME, TMPDIR and XDG folders.
set -u
base=$(mktemp -d "${TESYRA_BINARY_DIR:-/tmp}/testenv.XXXXXX") || exit 1
trap 'rm -rf "$base"' EXIT
mkdir -p "$base/home" "$base/tmp" "$base/config" "$base/data" "$base/cache" "$base/runtime"
chmod 700 "$base/runtime"
export HOME="$base/home" TMPDIR="$base/tmp" XDG_CONFIG_HOME="$base/config" \
       XDG_DATA_HOME="$base/data" XDG_CACHE_HOME="$base/cache" XDG_RUNTIME_DIR="$base/runtime"
"$@"
