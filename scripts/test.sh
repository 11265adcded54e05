#!/usr/bin/env bash
# Installs what is missing, configures, builds with all cores and runs the
# whole test suite. With CI=true the build uses the sanitizers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

sanitize=OFF
build=${BUILD_DIR:-build}
if [ "${CI:-}" = "true" ] || [ "${TESYRA_SANITIZE:-}" = "ON" ]; then
    sanitize=ON
    build=${BUILD_DIR:-build-ci}
fi
# CI builds a fresh clone, where batched sources take far less processor
# time; a developer's rebuild after an edit is faster without them.
unity=()
if [ "${CI:-}" = "true" ]; then
    unity=(-DTESYRA_UNITY=ON)
fi
# Ninja's own work over the ~150 targets takes a fraction of a second,
# make's tens of processor seconds a build. A folder made before keeps its
# generator.
generator=()
if [ -z "${CMAKE_GENERATOR:-}" ] && [ ! -e "$build/CMakeCache.txt" ] && command -v ninja > /dev/null; then
    generator=(-G Ninja)
fi
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DTESYRA_SANITIZE=$sanitize "${unity[@]}"
cmake --build "$build" -j "$jobs"
cd "$build"
ctest --output-on-failure -j "$jobs" "$@"
