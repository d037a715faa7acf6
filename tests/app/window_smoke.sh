#!/usr/bin/env bash
# fortune-run plays 30 frames in a real window under a virtual X server (xvfb-run) and exits 0,
# with no leak report and no complaint about the runtime folder on stderr. Under the ASan build
# this is the windowed run whose outside libraries (D-Bus through SDL, OpenAL Soft) must not fail
# it. The sound device is OpenAL Soft's null backend: CI has no sound card, and the game's sound
# still runs through OpenAL.
# Usage: window_smoke.sh FORTUNE_RUN SOURCE_DIR. Skipped (77) without xvfb-run.
set -uo pipefail
bin=$1
cd "$2" || exit 1
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ALSOFT_DRIVERS=null env -u XDG_RUNTIME_DIR xvfb-run -a "$bin" play --frames 30 --quiet --data-dir "$work/data" >"$work/out" 2>"$work/err"
status=$?
cat "$work/err"
failed=0
[ $status -eq 0 ] || { echo "FAIL: exit status $status"; failed=1; }
if grep -q "LeakSanitizer\|XDG_RUNTIME_DIR" "$work/err"; then echo "FAIL: stderr has a leak report or a runtime-folder complaint"; failed=1; fi
[ -f "$work/data/fortune-run.log" ] || { echo "FAIL: no log in the data folder"; failed=1; }
exit $failed
