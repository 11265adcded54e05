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
(cd "$build" && ctest --output-on-failure -j "$jobs" "$@")

# The sanitizer run builds once more with clang, as the libFuzzer build
# (scripts/fuzz.sh) does: its UBSan also reports an offset applied to a null
# pointer, which GCC's does not check. It runs the libraries' suites and the
# replays of the fuzz fixtures, what the fuzz targets reach; the pages' suites
# run in the build above.
if [ "$sanitize" = ON ] && [ $# -eq 0 ]; then
    clang=$(command -v clang++-14 || command -v clang++ || true)
    if [ -z "$clang" ]; then
        echo "test: clang++ is missing: offsets on null pointers go unchecked" \
            "(Debian: clang-14 libclang-rt-14-dev)" >&2
        exit 0
    fi
    clang_build=$build-clang
    echo "test: the libraries' suites and the fuzz replays once more with $clang in $clang_build"
    clang_generator=()
    if [ -z "${CMAKE_GENERATOR:-}" ] && [ ! -e "$clang_build/CMakeCache.txt" ] && command -v ninja > /dev/null; then
        clang_generator=(-G Ninja)
    fi
    cmake -S . -B "$clang_build" "${clang_generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DTESYRA_SANITIZE=ON "${unity[@]}" \
        -DCMAKE_CXX_COMPILER="$clang" -DTESYRA_BUILD_BENCH=OFF
    cmake --build "$clang_build" -j "$jobs"
    cd "$clang_build"
    ctest --output-on-failure -j "$jobs" -L '^(common|datamodel|core)$'
    ctest --output-on-failure -j "$jobs" -R '^gui_(css|html)fuzz$'
fi
