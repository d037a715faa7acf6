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
for i in \$(seq 100); do "$thief" game && break; sleep 0.2; done
sleep 2
import -window "Fortune Run" "$work/running.png"
"$thief" away 12 &
# Captures every half second for a while: a loaded machine may take a moment to draw.
for i in \$(seq 16); do sleep 0.5; import -window "Fortune Run" "$work/paused-\$i.png"; done
kill \$game
wait \$game
SESSION
env -u XDG_RUNTIME_DIR xvfb-run -a -s "-screen 0 600x1000x24" bash "$work/session.sh"
[ -s "$work/running.png" ] || { echo "FAIL: no capture of the running window"; cat "$work/err"; exit 1; }
# Bright pixels: the paused frame is dimmed, so only the word is bright, and it is in the middle.
bright() { convert "$1" -crop "$2" +repage -colorspace gray -threshold 75% -format '%[fx:mean]' info:; }
mean() { convert "$1" -colorspace gray -format '%[fx:mean]' info:; }
running=$(mean "$work/running.png")
report="no capture"
for shot in "$work"/paused-*.png; do
  [ -s "$shot" ] || continue
  middle=$(bright "$shot" 540x200+0+380)
  top=$(bright "$shot" 540x380+0+0)
  paused=$(mean "$shot")
  # The word across the middle, nothing bright above it, and the frame itself dimmed.
  if awk -v m="$middle" -v t="$top" -v r="$running" -v p="$paused" \
       'BEGIN { exit !(m > 0.01 && t < 0.001 && p > 0.05 && p < 0.7 * r) }'; then
    exit 0
  fi
  report="middle $middle, top $top, mean $paused against $running running"
done
echo "FAIL: the unfocused window never showed its frame dimmed with the word ($report)"
cat "$work/err"
exit 1
