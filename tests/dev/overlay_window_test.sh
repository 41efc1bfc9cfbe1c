#!/usr/bin/env bash
# The development overlay in a real window (Xvfb, the mouse driven by xdotool): dragging the
# panel's corner resizes it, the size is written to $XDG_CONFIG_HOME/orvane/overlay.ini when
# orvane ends, and the next run opens the panel at that size.
# Usage: overlay_window_test.sh ORVANE DEMO_DIR
set -euo pipefail
orvane="$1"
demo="$2"
# shellcheck source=../support/xvfb_window.sh
. "$(dirname "$0")/../support/xvfb_window.sh"

start_xvfb 90 140 800x600
settings="$XDG_CONFIG_HOME/orvane/overlay.ini"

# Plays the demo in a 320x180 window until `then` has run, then stops it with SIGTERM.
play() {
  "$orvane" "$demo" --dev --windowed --size 320x180 >"$work/stdout" 2>"$work/stderr" &
  player=$!
  window="$(timeout 120 xdotool search --sync --name '^orvane$' | head -1)"
  sleep 2
  xdotool windowfocus --sync "$window"
  "$@"
  kill -TERM "$player"
  wait "$player" || true
  player=""
}

panel_size() { sed -n '/^\[Window\]\[orvane\]/,/^$/s/^Size=//p' "$settings"; }

# The panel first covers two fifths of the width and half the height (128x90 from (6, 3)):
# its resize grip is at its bottom-right corner.
# Each step waits long enough for several frames, so that a slow machine sees every one.
drag_corner() {
  xdotool mousemove --window "$window" 131 90
  sleep 1
  xdotool mousedown 1
  sleep 1
  for _ in $(seq 1 8); do
    xdotool mousemove_relative 5 4
    sleep 0.2
  done
  sleep 1
  xdotool mouseup 1
  sleep 1
}
play drag_corner
[ -f "$settings" ] || { echo "no settings written at $settings"; cat "$work/stderr"; exit 1; }
first="$(panel_size)"
echo "panel after the drag: $first"
if [ "$first" = "128,90" ] || [ -z "$first" ]; then echo "the drag did not resize the panel"; cat "$settings"; exit 1; fi
width="${first%,*}"
height="${first#*,}"
if [ "$width" -le 150 ] || [ "$height" -le 105 ]; then echo "the panel did not grow with the drag: $first"; exit 1; fi

# The next run opens at that size (and writes it back unchanged).
play sleep 1
again="$(panel_size)"
echo "panel in the next run: $again"
[ "$again" = "$first" ] || { echo "the next run did not keep the size $first"; cat "$settings"; exit 1; }
echo "1 passed, 0 failed"
