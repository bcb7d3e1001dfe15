#!/bin/sh
# Runs one test of PROGRAM from a copy under a path that the program cannot
# name as text: "bytes", a folder whose name is not UTF-8; "cut", a path longer
# than a module name may be, cut in the middle of a character. The test must
# run and pass, not be skipped.
#   run_from_unnamed_path.sh PROGRAM WORK bytes|cut TEST
set -eu
program=$1
work=$2
kind=$3
test=$4
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd -P)
case $kind in
bytes) dir="$work/$(printf 'name\377')" ;;
cut)
    # 258 UTF-16 units come before a character outside the basic plane: the
    # 259 that a module name keeps end in the first half of it.
    n=$((257 - ${#work}))
    dir="$work/$(printf "%${n}s" '' | tr ' ' a)$(printf '\360\237\230\200')"
    ;;
*)
    echo "unknown kind $kind" >&2
    exit 2
    ;;
esac
mkdir -p "$dir"
cp "$program" "$dir/"
output=$(ZOVA_TEST_UNNAMED_PROGRAM=1 "$dir/$(basename "$program")" --gtest_filter="$test") || {
    echo "$output"
    exit 1
}
echo "$output"
case $output in
*"[  PASSED  ] 1 test."*) ;;
*)
    echo "the test did not run" >&2
    exit 1
    ;;
esac
case $output in
*SKIPPED*)
    echo "the test was skipped" >&2
    exit 1
    ;;
esac
rm -rf "$work"
