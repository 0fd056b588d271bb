#!/usr/bin/env bash
# The demo show: installs what is missing, builds everything, writes a demo show (21 pictures and
# music) with lumivane-demo and runs it: full screen where there is a display (Escape quits), else
# headless for one full turn of the pictures, captured, with a contact sheet of the capture.
#
#   scripts/demo.sh [--headless] [--windowed]
set -euo pipefail
cd "$(dirname "$0")/.."

headless=0
windowed=()
mode="full screen"
for arg in "$@"; do
  case "$arg" in
    --headless) headless=1 ;;
    --windowed) windowed=(--windowed); mode="in a window" ;;
    -h|--help) sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "demo: unknown argument '$arg' (try --help)" >&2; exit 2 ;;
  esac
done

# One full turn: the first 87-step cycle is black, then each of the 21 pictures takes 87 steps
# (60 of wipe, 27 of hold), so 22 x 87 steps end on the last hold step of s20.pcx.
turn_steps=$((22 * 87))
build=build/default
show=build/demo-show
capture=build/demo-capture

scripts/setup-debian.sh
echo "demo: building (preset default)"
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"

echo "demo: writing the demo show into $show"
"$build/tools/demoshow/lumivane-demo" --out "$show"

lumivane=$build/app/lumivane
if [ ! -x "$lumivane" ]; then
  echo "demo: the show program was not built ($lumivane is missing)" >&2
  exit 1
fi

if [ "$headless" -eq 0 ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  echo "demo: showing it $mode; press Escape to quit"
  if FENNIC_BACKEND=sdl "$lumivane" "${windowed[@]}" "$show"; then
    exit 0
  fi
  echo "demo: the show could not start on this display (see above; without a sound device,"
  echo "      SDL_AUDIODRIVER=dummy scripts/demo.sh shows it silently); running it headless instead"
  why="instead"
elif [ "$headless" -eq 1 ]; then
  why="as asked"
else
  why="as there is no display"
fi

echo "demo: running the show headless $why, for one full turn ($turn_steps steps), into $capture"
rm -rf "$capture"
"$lumivane" --headless --steps "$turn_steps" --capture "$capture" "$show"
"$build/tools/contactsheet/lumivane-contact-sheet" --out "$capture/contact-sheet.png" "$capture"
echo "demo: the capture (frame-00000.png to frame-$(printf %05d $((turn_steps - 1))).png and audio.wav) is in $capture"
echo "demo: the contact sheet of all 21 pictures is $capture/contact-sheet.png"
