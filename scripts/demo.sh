#!/usr/bin/env bash
# The demo show: installs what is missing, builds everything, writes a demo show (21 pictures and
# music) with lumivane-demo and runs it: full screen where there is a display (Escape or q quits; without
# a sound device, silently), else headless for one full turn of the pictures, captured, with a contact
# sheet of the capture.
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
    -h|--help) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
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
# The build's own lines go to a log; they are shown only when the build fails.
mkdir -p build
log=build/demo-build.log
echo "demo: building (preset default; its output goes to $log)"
if ! { cmake --preset default && cmake --build --preset default -j "$(nproc)"; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "demo: the build failed; the whole output is in $log" >&2
  exit 1
fi

echo "demo: writing the demo show into $show"
"$build/tools/demoshow/lumivane-demo" --out "$show"

lumivane=$build/app/lumivane
if [ ! -x "$lumivane" ]; then
  echo "demo: the show program was not built ($lumivane is missing)" >&2
  exit 1
fi

if [ "$headless" -eq 0 ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  echo "demo: showing it $mode; press Escape or q to quit"
  said=build/demo-show.log
  # Its messages go to the terminal and to a file to look at (pipefail keeps the show's own status).
  if { FENNIC_BACKEND=sdl "$lumivane" "${windowed[@]}" "$show" 2>&1 1>&3 | tee "$said" >&2; } 3>&1; then
    exit 0
  fi
  # Only the sound device missing: the show runs on this display without sound.
  if grep -q "cannot open the sound device" "$said"; then
    echo "demo: there is no sound device; showing it $mode without sound (--no-sound)"
    if FENNIC_BACKEND=sdl "$lumivane" --no-sound "${windowed[@]}" "$show"; then
      exit 0
    fi
  fi
  echo "demo: the show could not start on this display (see above); running it headless instead"
  why="instead"
elif [ "$headless" -eq 1 ]; then
  why="as asked"
else
  why="as there is no display"
fi

echo "demo: running the show headless $why, for one full turn ($turn_steps steps), into $capture"
rm -rf "$capture"
# On a terminal the show draws its progress on one line as it goes.
"$lumivane" --headless --once --capture "$capture" "$show"
"$build/tools/contactsheet/lumivane-contact-sheet" --out "$capture/contact-sheet.png" "$capture"
echo "demo: the capture (frame-00000.png to frame-$(printf %05d $((turn_steps - 1))).png and audio.wav) is in $capture"
echo "demo: the contact sheet of all 21 pictures is $capture/contact-sheet.png"
