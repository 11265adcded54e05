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
# The sanitizer build uses clang when it is there: its UBSan also reports
# an offset applied to a null pointer, which GCC does not check, as the
# libFuzzer build (scripts/fuzz.sh) does. A folder made before keeps its
# compiler; CXX chooses another.
compiler=()
if [ "$sanitize" = ON ]; then
    if [ -e "$build/CMakeCache.txt" ]; then
        kept=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
        echo "test: $build keeps its compiler ${kept:-?}"
    elif [ -n "${CXX:-}" ]; then
        echo "test: sanitizer build with CXX=$CXX"
    else
        clang=$(command -v clang++-14 || command -v clang++ || true)
        if [ -n "$clang" ]; then
            echo "test: sanitizer build with $clang"
            compiler=(-DCMAKE_CXX_COMPILER="$clang")
        else
            echo "test: clang++ is missing, the sanitizer build uses the default compiler;" \
                "offsets on null pointers go unchecked (Debian: clang-14 libclang-rt-14-dev)" >&2
        fi
    fi
fi
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DTESYRA_SANITIZE=$sanitize "${unity[@]}" "${compiler[@]}"
cmake --build "$build" -j "$jobs"
cd "$build"
ctest --output-on-failure -j "$jobs" "$@"
