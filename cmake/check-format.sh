#!/usr/bin/env bash
# cmake/check-format.sh <source folder>
# Fails when a tracked C++ file (*.cpp, *.h) is off .clang-format, naming
# each such file. Exits 77 (the test's skip code) with a message when git or
# clang-format is missing.
set -u
root=${1:?source folder}
for tool in git clang-format; do
    if ! command -v "$tool" > /dev/null; then
        echo "check-format: $tool is not installed: the C++ format is not checked (scripts/install-deps.sh installs it)"
        exit 77
    fi
done
cd "$root" || exit 1
if ! git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    echo "check-format: $root is not a git work tree: the C++ format is not checked"
    exit 77
fi
count=$(git ls-files -- '*.cpp' '*.h' | wc -l)
# One clang-format for many files; each finding is "file:line:col: error: ...".
report=$(git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run --Werror 2>&1)
status=$?
off=$(grep -o '^[^:]*:[0-9]*:[0-9]*: error' <<< "$report" | cut -d: -f1 | sort -u)
if [ $status -ne 0 ] || [ -n "$off" ]; then
    if [ -n "$off" ]; then
        echo "check-format: files off .clang-format (clang-format -i <file> fixes each):"
        sed 's/^/  /' <<< "$off"
    else
        echo "check-format: clang-format failed:"
        echo "$report"
    fi
    exit 1
fi
echo "check-format: $count tracked C++ files follow .clang-format"
