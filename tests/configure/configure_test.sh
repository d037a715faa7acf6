#!/usr/bin/env bash
# The configure step refuses a build that would drop parts silently: a layer without sources
# and a window frontend without SDL2 stop it with a message; a build without the window is
# asked for by name (-DFR_WINDOW=OFF) and says what it leaves out.
# Usage: configure_test.sh SOURCE_DIR
set -uo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# A copy of the sources only (no build folders), with the given layer's sources removed.
copy() {
  mkdir -p "$work/$1"
  (cd "$src" && tar --exclude=./build --exclude=./.git -cf - .) | (cd "$work/$1" && tar -xf -)
}
configure() {  # folder, extra arguments...
  local dir=$1
  shift
  cmake -S "$work/$dir" -B "$work/$dir/build" -G Ninja -DFR_BUILD_BENCH=OFF "$@" >"$work/$dir.log" 2>&1
}

copy nogame
rm -f "$work"/nogame/game/*.cpp
if configure nogame; then fail "a layer without sources configured"; fi
grep -q "The layer game has no sources in game/" "$work/nogame.log" || { cat "$work/nogame.log"; fail "no message naming the missing layer"; }

copy nosdl
if configure nosdl -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON; then fail "the window frontend configured without SDL2"; fi
grep -q "The window frontend needs SDL2" "$work/nosdl.log" || { cat "$work/nosdl.log"; fail "no message naming SDL2"; }
grep -q "FR_WINDOW=OFF" "$work/nosdl.log" || fail "the message does not name the option to build without the window"

if ! configure nosdl -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON -DFR_WINDOW=OFF; then
  cat "$work/nosdl.log"
  fail "a build without the window frontend did not configure"
fi
grep -q "platform_tests is not built: configured without the window frontend" "$work/nosdl.log" ||
  fail "a build without the window does not say which tests it leaves out"

[ $failed -eq 0 ] && echo "configure checks passed"
exit $failed
