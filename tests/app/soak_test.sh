#!/usr/bin/env bash
# scripts/soak's verdict, against a stand-in for orvane that answers SIGUSR1 with the status line
# and whose counts of live GPU objects follow a script: objects made while the first loop through
# the music plays are warm-up and pass; objects that keep appearing after it fail.
# Usage: soak_test.sh SOAK
set -euo pipefail
soak="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A demo whose music lasts 3 seconds.
mkdir -p "$work/demo" "$work/build/src"
printf 'MusicPath: "music.wav";\n' > "$work/demo/demo.opr"
ffmpeg -v error -f lavfi -i anullsrc=r=22050:cl=mono -t 3 "$work/demo/music.wav"

# The stand-in loads for a second, then plays: its passes grow by one a second for GROW seconds
# of playing, then stay (GROW "forever": they never stop growing).
cat > "$work/build/src/orvane" <<'STANDIN'
#!/usr/bin/env bash
playing=""
status() {
  [ -n "$playing" ] || return 0
  local elapsed=$((SECONDS - playing)) passes
  if [ "$GROW" = forever ] || [ "$elapsed" -lt "$GROW" ]; then passes=$((40 + elapsed)); else passes=$((40 + GROW)); fi
  echo "orvane: status frames $((elapsed * 30)) resources 100 passes $passes framebuffers 25" >&2
}
trap status USR1
trap 'exit 143' TERM
sleep 1
playing=$SECONDS
while :; do sleep 0.1; done
STANDIN
chmod +x "$work/build/src/orvane"

run() {
  GROW="$1" "$soak" --build "$work/build" --demo "$work/demo" --minutes 0.25 --interval 1 >"$work/report" 2>&1 || true
  cat "$work/report"
}

# Two seconds of warm-up inside a three-second loop: steady from the first sample on.
run 2
grep -q '^soak: PASS$' "$work/report" || { echo "a warm-up within the first loop was judged a leak"; exit 1; }
grep -q 'live GPU objects after the first loop: resources 100, passes 42, framebuffers 25 (unchanged: yes)' "$work/report" ||
  { echo "the first sample was taken before the first loop ended"; exit 1; }

# Objects that keep appearing fail.
run forever
grep -q '^soak: FAIL$' "$work/report" || { echo "growth after the first loop passed"; exit 1; }
grep -q 'live GPU objects changed after the first loop' "$work/report" || { echo "the growth is not named"; exit 1; }
echo "soak: warm-up passes, growth after it fails"
