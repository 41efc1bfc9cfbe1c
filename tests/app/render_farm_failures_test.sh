#!/usr/bin/env bash
# scripts/render-farm over a demo whose files fail to load: the video is joined from every chunk,
# the failures are listed once and the farm exits 1.
# Usage: render_farm_failures_test.sh RENDER_FARM ORVANE DEMO_DIR
set -uo pipefail
farm="$1"
orvane="$2"
demo="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
video="$work/farmed.mp4"

"$farm" --orvane "$orvane" --jobs 2 --fps 10 --to 0.4 --chunk 0.2 --preroll 0 "$demo" "$video" -- --size 32x18 \
  2>"$work/stderr"
status=$?
if [ "$status" -ne 1 ]; then echo "exit status $status, expected 1"; cat "$work/stderr"; exit 1; fi
frames="$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$video")"
if [ "$frames" != 4 ]; then echo "$frames frames, expected 4"; cat "$work/stderr"; exit 1; fi
expected="render-farm: wrote 4 frames to $video; they were drawn without what failed to load:
shaders/stripesVS.vs:0: cannot be read
missing.png: missing file
missing.lwo: missing file"
listed="$(tail -n 5 "$work/stderr" | grep -v '^shaders/brokenPS.ps:6: ')"
if [ "$listed" != "$expected" ]; then echo "listed:"; tail -n 5 "$work/stderr"; exit 1; fi
grep -q '^shaders/brokenPS.ps:6: ' "$work/stderr" || { echo "the shader error is not listed"; exit 1; }
echo "render-farm: 4 frames, failures listed once"
