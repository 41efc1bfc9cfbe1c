# Sourced by the tests that run orvane in a real window: a scratch folder ($work, with the overlay's
# settings under $work/config), a cleanup on exit that ends the player ($player) and the X server,
# and start_xvfb FIRST LAST WIDTHxHEIGHT, which starts Xvfb on the first display number from FIRST
# to LAST that nobody uses and waits until it answers.
work="$(mktemp -d)"
xvfb=""
player=""
cleanup() {
  if [ -n "$player" ]; then kill "$player" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb() {
  local number
  for number in $(seq "$1" "$2"); do
    if [ ! -e "/tmp/.X11-unix/X$number" ] && [ ! -e "/tmp/.X$number-lock" ]; then break; fi
  done
  Xvfb ":$number" -screen 0 "${3}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  export DISPLAY=":$number"
  for _ in $(seq 1 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  export XDG_CONFIG_HOME="$work/config"
}
