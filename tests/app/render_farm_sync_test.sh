#!/usr/bin/env bash
# scripts/render-farm makes a WebM whose picture and sound play together: a demo that flashes
# white for one frame at 0.5 s and at 2.5 s, with music whose 1 kHz tone starts at those times,
# rendered at 60 frames per second in two chunks. Decoded as players decode it (each frame at its
# timestamp, sound sample n at the first sound frame's timestamp + n / rate), each tone starts
# within a millisecond of its flash (Matroska keeps whole milliseconds).
# Usage: render_farm_sync_test.sh RENDER_FARM ORVANE FLASH_DEMO_DIR
set -euo pipefail
farm="$1"
orvane="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$3" "$work/demo"
ffmpeg -v error -f lavfi \
  -i "aevalsrc=0.5*sin(2*PI*1000*t)*(between(t\,0.5\,0.7)+between(t\,2.5\,2.7)):s=44100:d=3.5" "$work/demo/music.wav"
video="$work/farmed.webm"

"$farm" --orvane "$orvane" --jobs 2 --fps 60 --to 3 --chunk 1.5 --preroll 0 "$work/demo" "$video" \
  -- --size 64x36 2>"$work/stderr" || { cat "$work/stderr"; exit 1; }

# Times at which the picture turns bright.
ffprobe -v error -f lavfi -i "movie=$video,signalstats" \
  -show_entries frame=pts_time:frame_tags=lavfi.signalstats.YAVG -of csv=p=0 |
  awk -F, '$2 > 128 && !bright { print $1 } { bright = $2 > 128 }' > "$work/flashes"
# Times at which the sound rises above a quarter of full scale after 10 ms of quiet, less the
# 0.08 ms a tone of half the full scale takes to get there.
rate="$(ffprobe -v error -select_streams a:0 -show_entries stream=sample_rate -of csv=p=0 "$video")"
start="$(ffprobe -v error -select_streams a:0 -show_entries frame=pts_time -of csv=p=0 "$video" | awk "NR == 1")"
ffmpeg -v error -i "$video" -map 0:a -ac 1 -f s16le -c:a pcm_s16le - | od -An -v -td2 -w2 |
  awk -v rate="$rate" -v start="$start" '{
    if ($1 < 8192 && $1 > -8192) { quiet++; next }
    if (quiet > 0.01 * rate) printf "%.6f\n", start + (NR - 1) / rate - 0.00008
    quiet = 0 }' > "$work/onsets"

starts="$(ffprobe -v error -show_entries stream=codec_type,start_time -of csv=p=0 "$video" | tr '\n' ' ')"
paste "$work/flashes" "$work/onsets" | awk -v starts="$starts" '
  { n++; offset = ($2 - $1) * 1000; printf "flash at %.3f s, sound %+.2f ms\n", $1, offset
    if (offset > 1 || offset < -1) bad = 1 }
  END { if (n != 2 || bad) { print "out of step (stream starts: " starts ")"; exit 1 } }'
