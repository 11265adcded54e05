#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (ASan + UBSan) and runs
# each of them for a while.
#
#   scripts/fuzz.sh [seconds per target, default 600] [target...]
#
# With 0 seconds it only builds. To run targets side by side, build once,
# then start one script per target with TESYRA_FUZZ_NO_BUILD=1.
#
# TESYRA_FUZZ_FLAGS adds libFuzzer options (e.g. "-fork=1 -ignore_crashes=1"
# to go on after a finding and collect them all).
#
# Targets: fuzz_package, fuzz_model, fuzz_imagebounds, fuzz_archive,
# fuzz_html, fuzz_css, fuzz_clipboard (all by default). The
# corpus grows in build-fuzz/corpus/<target>; a crash, hang or memory blow-up
# leaves its input in build-fuzz/artifacts/<target>/: keep it as a fixture
# under the library's tests/data/fuzz/ so the replay tests run it in CI.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(fuzz_package fuzz_model fuzz_imagebounds fuzz_archive fuzz_html fuzz_css fuzz_clipboard)
fi
build="${TESYRA_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="${TESYRA_FUZZ_JOBS:-3}"

cxx="$(command -v clang++-14 || command -v clang++ || true)"
cc="$(command -v clang-14 || command -v clang || true)"
if [ -z "$cxx" ]; then
    echo "fuzz: clang++ is missing (Debian: clang-14 libclang-rt-14-dev)" >&2
    exit 2
fi

launcher=()
if command -v ccache > /dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ -z "${TESYRA_FUZZ_NO_BUILD:-}" ]; then
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" \
    -DTESYRA_SANITIZE=ON -DTESYRA_BUILD_FUZZ=ON -DTESYRA_BUILD_TESTS=OFF -DTESYRA_BUILD_BENCH=OFF -DTESYRA_WERROR=OFF "${launcher[@]}" > /dev/null
fi
if [ -z "${TESYRA_FUZZ_NO_BUILD:-}" ]; then
    cmake --build "$build" -j"$jobs" --target "${targets[@]}"
fi
if [ "$seconds" = 0 ]; then
    exit 0
fi

# Seeds: the replay fixtures and a few sound documents.
seeds() {
    case "$1" in
        fuzz_package) echo "$root/datamodel/tests/data/fuzz/package" "$root/fuzz/seeds/package" ;;
        fuzz_model) echo "$root/datamodel/tests/data/fuzz/model" "$root/fuzz/seeds/model" ;;
        fuzz_imagebounds) echo "$scratch/imagebounds-seeds" "$root/fuzz/seeds/imagebounds" ;;
        fuzz_archive) echo "$root/core/tests/data/fuzz/archive" "$root/fuzz/seeds/archive" ;;
        fuzz_html) echo "$scratch/html-seeds" "$root/fuzz/seeds/html" ;;
        fuzz_css) echo "$root/gui/tests/data/fuzz/css" "$root/fuzz/seeds/css" ;;
        fuzz_clipboard) echo "$root/gui/tests/data/fuzz/clipboard" "$root/fuzz/seeds/clipboard" ;;
    esac
}

# A scratch HOME and TMPDIR: the readers write settings and unpack archives.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# The HTML fixtures named known-roundtrip-* are inputs whose export still
# changes when it is read again (their replay test expects that): as seeds
# they would end fuzz_html at its first input, so it starts without them.
mkdir -p "$scratch/html-seeds"
find "$root/gui/tests/data/fuzz/html" -maxdepth 1 -type f ! -name 'known-roundtrip-*' \
    -exec cp {} "$scratch/html-seeds/" \;

# The picture fixtures named slow-* take seconds each to judge, as they
# should: as seeds their mutants would take most of the run.
mkdir -p "$scratch/imagebounds-seeds"
find "$root/datamodel/tests/data/fuzz/imagebounds" -maxdepth 1 -type f ! -name 'slow-*' \
    -exec cp {} "$scratch/imagebounds-seeds/" \;

status=0
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    artifacts="$build/artifacts/$target"
    mkdir -p "$corpus" "$artifacts" "$scratch/$target/home" "$scratch/$target/tmp"
    echo "fuzz: $target for ${seconds} s"
    # shellcheck disable=SC2046
    if ! HOME="$scratch/$target/home" TMPDIR="$scratch/$target/tmp" \
        ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 \
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$build/bin/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=1048576 \
        -artifact_prefix="$artifacts/" -print_final_stats=1 ${TESYRA_FUZZ_FLAGS:-} "$corpus" $(seeds "$target") \
        > "$build/$target.log" 2>&1; then
        echo "fuzz: $target found a fault, see $build/$target.log and $artifacts" >&2
        status=1
    fi
    tail -n 12 "$build/$target.log"
done
exit $status
