#!/usr/bin/env bash
# A window that loses the focus pauses and shows it: the frame it stood still on, dimmed, with
# "Paused" across its middle, rather than a black window. fortune-run plays under a virtual X
# server; focus_thief moves the focus away as a click on another window would, and reads the
# window before and during the pause.
# Usage: paused_window.sh FORTUNE_RUN FOCUS_THIEF SOURCE_DIR. Skipped (77) without xvfb-run.
set -uo pipefail
bin=$1
thief=$2
cd "$3" || exit 1
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/session.sh" <<SESSION
"$bin" play --quiet --data-dir "$work/data" >"$work/out" 2>"$work/err" &
game=\$!
for i in \$(seq 100); do "$thief" game && break; sleep 0.2; done
sleep 2
"$thief" look >"$work/running"
"$thief" away 12 &
away=\$!
# Looks every half second for a while (a loaded machine may take a moment to draw), until a
# look shows the paused frame.
for i in \$(seq 16); do
  sleep 0.5
  "$thief" look >>"$work/paused"
  tail -n 1 "$work/paused" | awk -v r="\$(cut -d' ' -f1 "$work/running")" \
    '\$2 > 0.01 && \$3 < 0.001 && \$1 > 0.05 && \$1 < 0.7 * r { ok = 1 } END { exit !ok }' && break
done
kill \$game \$away
wait \$game
SESSION
env -u XDG_RUNTIME_DIR xvfb-run -a -s "-screen 0 600x1000x24" bash "$work/session.sh"
[ -s "$work/running" ] && [ -s "$work/paused" ] || { echo "FAIL: the game's window could not be read"; cat "$work/err"; exit 1; }
read -r running _ _ <"$work/running"
# Each look: mean brightness, bright share of the middle fifth, of the upper two fifths. The
# paused frame is dimmed, so only the word is bright, and it is in the middle (the same test as
# the session's above).
if awk -v r="$running" '$2 > 0.01 && $3 < 0.001 && $1 > 0.05 && $1 < 0.7 * r { found = 1 } END { exit !found }' \
     "$work/paused"; then
  exit 0
fi
echo "FAIL: the unfocused window never showed its frame dimmed with the word (running: mean $running; paused:"
cat "$work/paused"
echo ")"
cat "$work/err"
exit 1
