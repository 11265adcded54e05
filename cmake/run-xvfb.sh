#!/usr/bin/env bash
# Runs a command on an X server of its own. Xvfb chooses a free display
# itself (-displayfd), so tests started together never share or race for one.
# TESYRA_XVFB_SCREEN sets the screen (default 1280x1024x24).
set -u
dir=$(mktemp -d "${TMPDIR:-/tmp}/xvfb.XXXXXX") || exit 1
mkfifo "$dir/display" || exit 1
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

# The display number is written, with a newline, once the server accepts
# clients; the read ends as soon as it comes, or when the server ends (the
# pipe closes) or has not answered within a minute.
display=
IFS= read -r -t 60 display < "$dir/display" || display=
case "$display" in
    ''|*[!0-9]*) display= ;;
esac
if [ -z "$display" ]; then
    echo "run-xvfb: Xvfb did not start:" >&2
    cat "$dir/log" >&2
    cleanup
    exit 1
fi

# Mesa's software rasteriser draws on the calling thread: the same pixels,
# without a pool of worker threads per test spinning for each frame.
export LP_NUM_THREADS="${LP_NUM_THREADS:-0}"
DISPLAY=":$display" XAUTHORITY= "$@"
rc=$?
cleanup
exit $rc
