#!/usr/bin/env bash
# Runs one test with its own empty HOME, TMPDIR and XDG folders.
set -u
base=$(mktemp -d "${TESYRA_BINARY_DIR:-/tmp}/testenv.XXXXXX") || exit 1
trap 'rm -rf "$base"' EXIT
mkdir -p "$base/home" "$base/tmp" "$base/config" "$base/data" "$base/cache" "$base/runtime"
chmod 700 "$base/runtime"
export HOME="$base/home" TMPDIR="$base/tmp" XDG_CONFIG_HOME="$base/config" \
       XDG_DATA_HOME="$base/data" XDG_CACHE_HOME="$base/cache" XDG_RUNTIME_DIR="$base/runtime"
start=$(date +%s.%N)
"$@"
rc=$?
# TESYRA_TEST_TIMES=<file>: one line per test, "wall user system" in seconds
# of the test and all it started (children that were waited for).
if [ -n "${TESYRA_TEST_TIMES:-}" ]; then
    times > "$base/times"
    read -r cu cs < <(tr '\n' ' ' < "$base/times" | sed 's/m/ /g; s/s//g' | awk '{print $5*60+$6, $7*60+$8}')
    printf '%s %.2f %.2f %.2f\n' "${!#}" "$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN{print b-a}')" "$cu" "$cs" \
        >> "$TESYRA_TEST_TIMES"
fi
exit $rc
