#!/usr/bin/env bash
# Runs a command on an X server of its own. Xvfb chooses a free display
# itself (-displayfd), so tests started together never share or race for one.
# TESYRA_XVFB_SCREEN sets the screen (default 1280x1024x24).
set -u
dir=$(mktemp -d "${TMPDIR:-/tmp}/xvfb.XXXXXX") || exit 1
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "${TESYRA_XVFB_SCREEN:-1280x1024x24}" \
    3>"$dir/display" >"$dir/log" 2>&1 &
xpid=$!
cleanup() {
    kill "$xpid" 2>/dev/null
    wait "$xpid" 2>/dev/null
    rm -rf "$dir"
}
trap 'cleanup; exit 143' TERM
trap 'cleanup; exit 130' INT

# The display number is written, with a newline, once the server accepts clients.
display=
for _ in $(seq 1 1200); do
    if grep -q '^[0-9][0-9]*$' "$dir/display" 2>/dev/null; then
        display=$(head -n 1 "$dir/display")
        break
    fi
    if ! kill -0 "$xpid" 2>/dev/null; then
        break
    fi
    sleep 0.05
done
if [ -z "$display" ]; then
    echo "run-xvfb: Xvfb did not start:" >&2
    cat "$dir/log" >&2
    cleanup
    exit 1
fi

DISPLAY=":$display" XAUTHORITY= "$@"
rc=$?
cleanup
exit $rc
