#!/bin/sh
# Starts merge-meadow's window with no display behind SDL's video driver $2 and checks that it says
# so and stops with status 2 (the frame limit ends it should a window open after all).
program="$1"
driver="$2"
data="$3"
rm -rf "$data"
out="$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER="$driver" SDL_AUDIODRIVER=dummy \
    "$program" --frames 120 --data-dir "$data" 2>&1)"
status=$?
printf '%s\n' "$out"
[ "$status" -eq 2 ] || { echo "exit status $status, not 2"; exit 1; }
for text in "there is no display for the window" "--headless" "xvfb-run -a"; do
    printf '%s' "$out" | grep -qF -- "$text" || { echo "the message does not say \"$text\""; exit 1; }
done
