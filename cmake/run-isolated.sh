#!/usr/bin/env bash
# Runs one test with its own empty HOME, TMPDIR and XDG folders.
set -u
base=$(mktemp -d "${TESYRA_BINARY_DIR:-/tmp}/testenv.XXXXXX") || exit 1
trap 'rm -rf "$base"' EXIT
# Every program started here costs each test its start on a busy machine:
# one mkdir makes the run's folders, the shared caches' folders are made
# only while missing, and the clock is read only when times are asked for.
apps="tesyra/tesyra tesyra/tesyra_designer tesyra/tesyra_test tesyra-tests/gui-qml"
appdirs=()
for app in $apps; do appdirs+=("$base/cache/$app"); done
mkdir -p "$base/home" "$base/tmp" "$base/config" "$base/data" "$base/runtime" "${appdirs[@]}"
chmod 700 "$base/runtime"
export HOME="$base/home" TMPDIR="$base/tmp" XDG_CONFIG_HOME="$base/config" \
       XDG_DATA_HOME="$base/data" XDG_CACHE_HOME="$base/cache" XDG_RUNTIME_DIR="$base/runtime"
# The QML documents compiled at run time (the controls' own styles, the test
# files) go to one cache of the build tree that every run shares, instead of
# being compiled again by each run: the QML engine takes a cached document
# only while its source's time stamp and Qt's build match, caches only what
# compiled, and writes each cache file whole. Only the engine's "qmlcache"
# folders are shared, under the names the programs and runners use; the rest
# of the cache folder stays the run's own.
if [ -n "${TESYRA_BINARY_DIR:-}" ] && { [ -d "$TESYRA_BINARY_DIR/test-qmlcache" ] ||
                                         mkdir -p "$TESYRA_BINARY_DIR/test-qmlcache" 2>/dev/null; }; then
    for app in $apps; do
        ln -s "$TESYRA_BINARY_DIR/test-qmlcache" "$base/cache/$app/qmlcache"
    done
fi
# The software rasteriser's compiled shaders (Mesa's disk cache) and the
# scene graph's linked GL programs (Qt's program binary cache) go to caches
# of the build tree too, so that each display test does not compile them
# again. Mesa keys each entry by its own build and the shader's hash, and
# Qt keeps a program binary only while the GL driver, its version and the
# program's sources match (a binary the driver refuses is compiled again):
# the same code runs, whether it was compiled by this run or an earlier one.
if [ -n "${TESYRA_BINARY_DIR:-}" ] && { [ -d "$TESYRA_BINARY_DIR/test-shadercache/qt" ] ||
                                         mkdir -p "$TESYRA_BINARY_DIR/test-shadercache/qt" 2>/dev/null; }; then
    export MESA_SHADER_CACHE_DIR="$TESYRA_BINARY_DIR/test-shadercache"
    abi=${HOSTTYPE:-$(uname -m)}
    case "$abi" in aarch64) abi=arm64 ;; esac
    ln -s "$TESYRA_BINARY_DIR/test-shadercache/qt" "$base/cache/qtshadercache-$abi-little_endian-lp64"
fi
# GStreamer's plugin registry (what the media players' plugins offer) goes to
# one file of the build tree, instead of each media test scanning every
# plugin again in a helper process: GStreamer checks each plugin's file
# against its entry and scans again only what changed, and writes the
# registry to a file of its own that then takes the old one's place.
if [ -n "${TESYRA_BINARY_DIR:-}" ] && { [ -d "$TESYRA_BINARY_DIR/test-gstcache" ] ||
                                         mkdir -p "$TESYRA_BINARY_DIR/test-gstcache" 2>/dev/null; }; then
    export GST_REGISTRY_1_0="$TESYRA_BINARY_DIR/test-gstcache/registry.${HOSTTYPE:-$(uname -m)}.bin"
fi
start=
[ -n "${TESYRA_TEST_TIMES:-}" ] && start=$(date +%s.%N)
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
