#!/usr/bin/env bash
# scripts/run.sh [learner|designer] [args...]
# Builds what is missing (Release, in build-release/) and starts the program
# from the staged tree.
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

build=${RUN_BUILD_DIR:-$root/build-release}
if [ ! -f "$build/CMakeCache.txt" ]; then
    bash "$root/scripts/install-deps.sh"
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTESYRA_BUILD_TESTS=OFF -DTESYRA_BUILD_BENCH=OFF
fi
cmake --build "$build" --target "$target" -j "$(nproc 2>/dev/null || echo 2)"
exec "$build/stage/bin/$target" "$@"
