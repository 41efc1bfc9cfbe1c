#!/usr/bin/env bash
# The inspector in a real window (Xvfb, the mouse and keys driven by xdotool, the screen read back
# with ffmpeg's x11grab): clicking an operator in the list shows its picture the right way up, an
# edit of one of its inputs changes the frame, and Ctrl+Z takes the edit back.
# Usage: inspector_window_test.sh ORVANE [SCREENSHOT.png]  (the screenshot with the picture shown)
set -euo pipefail
orvane="$1"
keep="${2:-}"
# shellcheck source=../support/xvfb_window.sh
. "$(dirname "$0")/../support/xvfb_window.sh"

# The demo: #1 ImageShader fills the frame, its top half red (Param1.X) and its bottom half green;
# #2 an Image nobody pulls. Thirty seconds of silence as music.
demo="$work/demo"
mkdir -p "$demo"
cat >"$demo/demo.opr" <<'DEMO'
MusicPath: "music.wav";
operator { type: FinalOutput; connection { source: 1; sourceProp: ImageOut; target: 0; targetProp: In; } }
operator[] { type: ImageShader; input[1] { Filepath: "split.glsl"; } }
operator[] { type: Image; }
DEMO
cat >"$demo/splitVS.vs" <<'SHADER'
#version 450 core
out gl_PerVertex { vec4 gl_Position; };
layout(location = 0) out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  vUv = p;
  gl_Position = vec4(p.x * 2.0 - 1.0, 1.0 - p.y * 2.0, 0.0, 1.0);
}
SHADER
cat >"$demo/splitPS.ps" <<'SHADER'
#version 450 core
layout(std140, binding = 0) uniform ImageShaderConstants {
  float gTime;
  vec2 gResolution;
  vec3 gParam1;
  vec3 gParam2;
  vec3 gParam3;
};
layout(location = 0) in vec2 vUv;
layout(location = 0) out vec4 outColor;
void main() { outColor = vUv.y < 0.5 ? vec4(gParam1.x, 0.0, 0.0, 1.0) : vec4(0.0, 1.0, 0.0, 1.0); }
SHADER
python3 -c "
import wave
with wave.open('$demo/music.wav', 'wb') as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000); w.writeframes(bytes(2 * 8000 * 30))
"

start_xvfb 141 190 640x400

shot() { ffmpeg -loglevel error -y -f x11grab -video_size 640x400 -i "$DISPLAY+0,0" -frames:v 1 "$work/$1.png"; }
# The colour of a pixel of a screenshot: "R G B".
pixel() {
  ffmpeg -loglevel error -i "$work/$1.png" -vf "crop=1:1:$2:$3" -f rawvideo -pix_fmt rgb24 - | od -An -tu1 | xargs
}
# Fails unless pixel ($2, $3) of screenshot $1 is near "R G B" ($4): within 40 per channel.
expect_pixel() {
  local got
  got="$(pixel "$1" "$2" "$3")"
  python3 -c "
import sys
got = [int(v) for v in '$got'.split()]
want = [int(v) for v in '$4'.split()]
sys.exit(0 if len(got) == 3 and all(abs(g - w) <= 40 for g, w in zip(got, want)) else 1)
" || { echo "$1 at ($2, $3): $got, expected about $4 ($5)"; cat "$work/stderr"; exit 1; }
}

"$orvane" "$demo" --dev --windowed --size 640x400 >"$work/stdout" 2>"$work/stderr" &
player=$!
window="$(timeout 120 xdotool search --sync --name '^orvane$' | head -1)"
sleep 3
xdotool windowfocus --sync "$window"

# The frame: red above, green below; the inspector's panel over its right part.
shot start
expect_pixel start 2 2 "255 0 0" "the frame's top"
expect_pixel start 2 397 "0 255 0" "the frame's bottom"
# The inspector (from x 280, y 8, 352x300 at first): its list, not the frame, at its left.
list="$(pixel start 300 120)"
case "$list" in "255 0 0" | "0 255 0") echo "no inspector panel over the frame at (300, 120): $list"; exit 1 ;; esac

# Click "#1 ImageShader", the list's second line (y 130).
xdotool mousemove --window "$window" 330 130 click 1
sleep 2
shot selected
# Its picture at the top of the right pane (432-550 x 147-219): red above, green below, as the frame.
expect_pixel selected 490 160 "255 0 0" "the picture's top"
expect_pixel selected 490 208 "0 255 0" "the picture's bottom"
[ -z "$keep" ] || cp "$work/selected.png" "$keep"

# Param1.X to 0 (Ctrl+click types a value into a drag field): the frame's top turns black.
xdotool mousemove --window "$window" 478 294  # the field of Param1.X
xdotool keydown ctrl click 1 keyup ctrl
sleep 1
xdotool key ctrl+a
xdotool type "0"
xdotool key Return
sleep 2
shot edited
expect_pixel edited 2 2 "0 0 0" "the frame's top after the edit"
expect_pixel edited 490 160 "0 0 0" "the picture's top after the edit"

# Ctrl+Z: red again.
xdotool mousemove --window "$window" 100 300
xdotool key ctrl+z
sleep 2
shot undone
expect_pixel undone 2 2 "255 0 0" "the frame's top after Ctrl+Z"

kill -TERM "$player"
wait "$player" || true
player=""
echo "1 passed, 0 failed"
