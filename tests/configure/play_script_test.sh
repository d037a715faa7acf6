#!/usr/bin/env bash
# scripts/play builds the one program it runs, not every test and benchmark, and passes its
# arguments on. Runs the script in a scratch tree where cmake, setup and the program only
# record how they were called.
# Usage: play_script_test.sh SOURCE_DIR
set -uo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/scripts" "$work/bin" "$work/tree/build/release/app"
cp "$src/scripts/play" "$work/tree/scripts/play"
log="$work/calls.txt"
printf '#!/bin/sh\necho "setup" >>"%s"\n' "$log" >"$work/tree/scripts/setup"
printf '#!/bin/sh\necho "cmake $*" >>"%s"\n' "$log" >"$work/bin/cmake"
printf '#!/bin/sh\necho "fortune-run $*" >>"%s"\n' "$log" >"$work/tree/build/release/app/fortune-run"
chmod +x "$work/bin/cmake" "$work/tree/build/release/app/fortune-run"
PATH="$work/bin:$PATH" bash "$work/tree/scripts/play" --frames 5 || { echo "FAIL: scripts/play failed"; exit 1; }
cat "$log"
failed=0
grep -q "^cmake --build build/release --target fortune-run$" "$log" || { echo "FAIL: the build is not of fortune-run alone"; failed=1; }
grep -q "^fortune-run play --frames 5$" "$log" || { echo "FAIL: the program did not get the arguments"; failed=1; }
exit $failed
