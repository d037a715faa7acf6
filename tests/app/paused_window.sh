#!/usr/bin/env bash
# A window that loses the focus pauses and shows it: the frame it stood still on, dimmed, with
# "Paused" across its middle, rather than a black window. fortune-run plays under a virtual X
# server; focus_thief moves the focus away as a click on another window would; the window is
# captured before and during the pause (ImageMagick's import).
# Usage: paused_window.sh FORTUNE_RUN FOCUS_THIEF SOURCE_DIR. Skipped (77) without xvfb-run or
# ImageMagick.
set -uo pipefail
bin=$1
thief=$2
cd "$3" || exit 1
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 77; }
command -v import >/dev/null && command -v convert >/dev/null || { echo "ImageMagick is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/session.sh" <<SESSION
"$bin" play --quiet --data-dir "$work/data" >"$work/out" 2>"$work/err" &
game=\$!
for i in \$(seq 50); do "$thief" game && break; sleep 0.2; done
sleep 1
import -window "Fortune Run" "$work/running.png"
"$thief" away 4 &
sleep 1.5
import -window "Fortune Run" "$work/paused.png"
kill \$game
wait \$game
SESSION
env -u XDG_RUNTIME_DIR xvfb-run -a -s "-screen 0 600x1000x24" bash "$work/session.sh"
failed=0
for f in running paused; do
  [ -s "$work/$f.png" ] || { echo "FAIL: no capture of the $f window"; cat "$work/err"; exit 1; }
done
# Bright pixels: the paused frame is dimmed, so only the word is bright, and it is in the middle.
bright() { convert "$1" -crop "$2" +repage -colorspace gray -threshold 75% -format '%[fx:mean]' info:; }
mean() { convert "$1" -colorspace gray -format '%[fx:mean]' info:; }
middle=$(bright "$work/paused.png" 540x200+0+380)
top=$(bright "$work/paused.png" 540x380+0+0)
running=$(mean "$work/running.png")
paused=$(mean "$work/paused.png")
awk -v m="$middle" 'BEGIN { exit !(m > 0.01) }' || { echo "FAIL: no word across the paused window's middle ($middle)"; failed=1; }
awk -v t="$top" 'BEGIN { exit !(t < 0.001) }' || { echo "FAIL: the paused frame is not dimmed above the word ($top)"; failed=1; }
awk -v r="$running" -v p="$paused" 'BEGIN { exit !(p > 0.05 && p < 0.7 * r) }' ||
  { echo "FAIL: the paused window is not the dimmed frame (mean $paused against $running running)"; failed=1; }
exit $failed
