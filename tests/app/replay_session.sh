#!/usr/bin/env bash
# A session played in a window and recorded replays headless to the same result: fortune-run play
# under a virtual X server (xvfb-run), driven by a script as a player's taps and drag would drive
# it, with --record; then autoplay --input on the recording. Both must print the same level line,
# and the recording holds the seed and the window's own events (its size first).
# Usage: replay_session.sh FORTUNE_RUN SOURCE_DIR. Skipped (77) without xvfb-run.
set -uo pipefail
bin=$1
cd "$2" || exit 1
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed: no display to play in"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Level 1 from a fresh start: Play, a drag held to the right for the whole run (steering and the
# lean), a card, Next. 2,900 frames at 1/60 s reach the next level.
cat >"$work/player.txt" <<'SCRIPT'
wait 1
tap 270 130
drag 300 150
wait 38.5
release
wait 0.5
tap 270 510
wait 5
tap 270 130
wait 1
tap 270 130
SCRIPT
ALSOFT_DRIVERS=null env -u XDG_RUNTIME_DIR xvfb-run -a "$bin" play --seed 5 --input "$work/player.txt" --record "$work/session.txt" \
  --frames 2900 --quiet --data-dir "$work/played" >"$work/session.out" 2>"$work/session.err"
status=$?
failed=0
[ $status -eq 0 ] || { echo "FAIL: play exited with $status"; cat "$work/session.err"; failed=1; }
session=$(grep '^level ' "$work/session.out")
[ "$(printf '%s\n' "$session" | grep -c '^level 1 scene 1: ')" -eq 1 ] ||
  { echo "FAIL: the session printed no line for level 1:"; cat "$work/session.out"; failed=1; }
grep -q "^Recorded [0-9]* input events to .*; replay them with: fortune-run autoplay --levels 1 --input $work/session.txt\$" \
  "$work/session.out" || { echo "FAIL: no recording reported with the command that replays it"; cat "$work/session.out"; failed=1; }
[ "$(grep -v '^#' "$work/session.txt" | head -1)" = "seed 5" ] || { echo "FAIL: the recording does not start with its seed"; failed=1; }
grep -q '^0 resize 540 960$' "$work/session.txt" || { echo "FAIL: the recording lacks the window's size"; failed=1; }

"$bin" autoplay --levels 1 --input "$work/session.txt" --quiet --data-dir "$work/replayed" >"$work/replay.out" 2>"$work/replay.err"
status=$?
[ $status -eq 0 ] || { echo "FAIL: the replay exited with $status"; cat "$work/replay.err"; failed=1; }
replay=$(cat "$work/replay.out")
if [ "$session" != "$replay" ]; then
  echo "FAIL: the replay's line differs from the session's"
  echo "session: $session"
  echo "replay:  $replay"
  failed=1
fi

# A session that completes no level replays as its frames: the hint names them, not a level
# that the recording never finishes.
ALSOFT_DRIVERS=null env -u XDG_RUNTIME_DIR xvfb-run -a "$bin" play --record "$work/short.txt" --frames 120 --quiet \
  --data-dir "$work/short" >"$work/short.out" 2>"$work/short.err" || { echo "FAIL: the short session failed"; cat "$work/short.err"; failed=1; }
grep -q "^Recorded [0-9]* input events to .*; replay them with: fortune-run autoplay --frames 120 --input $work/short.txt\$" \
  "$work/short.out" || { echo "FAIL: a session of no level does not replay as its frames"; cat "$work/short.out"; failed=1; }
"$bin" autoplay --frames 120 --input "$work/short.txt" --quiet --data-dir "$work/short-replayed" >"$work/short-replay.out" 2>&1 ||
  { echo "FAIL: the short session's replay failed"; cat "$work/short-replay.out"; failed=1; }

echo "session: $session"
exit $failed
