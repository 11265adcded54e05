#!/usr/bin/env bash
# scripts/run.sh [learner|designer] [args...]
# Builds what is missing (Release, in build-release/), starts the content web
# service stand-in on a free loopback port, and runs the program portable on
# the demo home in build-release/demo/. The service starts from the demo seed
# once and keeps its data in build-release/demo/service-state.json, so what
# the designer uploads is there for the learner. Closing the program stops
# the service. Remove build-release/demo/ to start afresh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=learner
if [ $# -gt 0 ] && { [ "$1" = learner ] || [ "$1" = designer ]; }; then
    program=$1
    shift
fi
case $program in
    learner) target=tesyra ;;
    designer) target=tesyra-designer ;;
esac


# The programs need a display: without one Qt aborts them. Said before any
# build or service is started; a platform chosen in QT_QPA_PLATFORM is left
# to Qt.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    again="scripts/run.sh"
    [ "$program" = learner ] || again="$again $program"
    cat >&2 << EOF
run: no display is set (DISPLAY is empty): the $program needs one to start.
On a machine without a screen, start a virtual one with Xvfb (package xvfb)
and run on it:
    Xvfb :99 -screen 0 1280x800x24 &
    DISPLAY=:99 $again
EOF
    exit 2
fi

build=${RUN_BUILD_DIR:-$root/build-release}
demo=$build/demo
# The content web service stand-in reads its standard input, held open by
# this script's file descriptor 3: it stops when the script ends, however it
# ends. It starts as early as it can (Python's start runs while the rest is
# checked and laid out): at once when the demo seed is there, else once it
# is made.
urlfile=$demo/service.out
server=
# A launcher script on PATH (pyenv's shims, for one) can take seconds to
# start the interpreter on a busy machine: the binary it runs is found once
# and kept beside the build.
python_file=$build/run-python3
python=
if [ -f "$python_file" ]; then
    python=$(cat "$python_file")
fi
if [ -z "$python" ] || [ ! -x "$python" ]; then
    python=$(python3 -c 'import sys; print(sys.executable)' 2> /dev/null) && [ -x "$python" ] || python=python3
    mkdir -p "$build"
    printf '%s\n' "$python" > "$python_file"
fi
start_service() {
    rm -f "$urlfile"
    exec 3> >(exec "$python" -B "$root/platform/webservice/server.py" --port 0 --seed "$demo/seed.json" \
        --state "$demo/service-state.json" --exit-on-eof > "$urlfile")
    server=$!
}
stop_service() {
    exec 3>&- || true
    [ -z "$server" ] || kill "$server" 2>/dev/null || true
}
trap stop_service EXIT
if [ -f "$demo/seed.json" ]; then
    start_service
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "run: first run: installing the packages and building $target in $build (about 13 minutes on 4 cores)"
    bash "$root/scripts/install-deps.sh"
    # Ninja's check of a built tree takes a fraction of a second, make's
    # several seconds. A folder made before keeps its generator.
    generator=()
    if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja > /dev/null; then
        generator=(-G Ninja)
    fi
    cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DTESYRA_BUILD_TESTS=OFF \
        -DTESYRA_BUILD_BENCH=OFF
fi

# The last build of the target is still good when no file of the sources
# (tracked or not, outside the build folders) is newer than the moment it
# began and the tracked files are the same list: the stamp holds that list.
stamp=$build/run-built-$target
sources() {
    git -C "$root" ls-files 2> /dev/null
}
up_to_date() {
    [ -f "$stamp" ] && [ -x "$build/stage/bin/$target" ] && [ -x "$build/bin/tesyra-demo" ] || return 1
    local listed
    listed=$(sources) && [ -n "$listed" ] || return 1
    [ "$listed" = "$(cat "$stamp")" ] || return 1
    [ -z "$(find "$root" \( -path "$root/build" -o -path "$root/build-*" -o -path "$build" -o -path "$root/.git" \) \
        -prune -o -newer "$stamp" -print -quit)" ]
}
if up_to_date; then
    echo "run: $target is up to date (no source changed since its last build)"
else
    echo "run: building $target"
    rm -f "$stamp"
    sources > "$stamp.new" || true
    cmake --build "$build" --target "$target" tesyra-demo -j "$(nproc 2>/dev/null || echo 2)"
    mv -f "$stamp.new" "$stamp"
fi

stage=$build/stage
demotool=$build/bin/tesyra-demo

mkdir -p "$demo"
if [ ! -f "$demo/seed.json" ]; then
    "$demotool" seed "$demo/seed.json"
fi
[ -n "$server" ] || start_service
# The demo tree: the program beside links to the staged files, so its
# portable home is demo/.tesyra, and a configuration of its own.
mkdir -p "$demo/bin"
cp -f "$stage/bin/$target" "$demo/bin/$target"
for dir in resources qml; do
    ln -sfn "$stage/$dir" "$demo/$dir"
done
# Its own data folder: the staged files, with a default model that holds the
# demo service's categories (what an author files a first topic under).
[ -L "$demo/data" ] && rm -f "$demo/data"
mkdir -p "$demo/data"
for file in "$stage"/data/*; do
    ln -sfn "$file" "$demo/data/$(basename "$file")"
done
rm -f "$demo/data/tesyra_default.dat"
"$demotool" defaults "$demo/data/tesyra_default.dat"
if [ ! -f "$demo/conf/tesyra.json" ]; then
    mkdir -p "$demo/conf"
    cp "$stage/conf/tesyra.json" "$demo/conf/tesyra.json"
fi
if [ ! -f "$demo/.tesyra/backup/default/tesyra.dat" ]; then
    echo "run: laying out the demo home in $demo"
    "$demotool" home "$demo"
fi

url=
for _ in $(seq 200); do
    if line=$(head -n 1 "$urlfile" 2>/dev/null) && [ "${line#LISTENING }" != "$line" ]; then
        url=${line#LISTENING }
        break
    fi
    sleep 0.05
done
if [ -z "$url" ]; then
    echo "run: the content web service stand-in did not start" >&2
    exit 1
fi
"$demotool" url "$demo" "$url"
echo "run: content web service stand-in at $url"

status=0
"$demo/bin/$target" -p "$@" 3>&- || status=$?
exit $status
