#!/usr/bin/env bash
# End to end on a screen smaller than the window: after start-up the whole
# window lies on the screen, laid out at one smaller factor, and its EXIT
# button, clicked where it is drawn, ends the program.
#
#   fit.sh BIN_DIR SHOTS_DIR WIDTHxHEIGHT [QT_SCALE_FACTOR]
set -euo pipefail

bin=$1
shots=$2
E2E_SCREEN=$3
scale=${4:-}

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"

readonly WIN_W=1028 EXIT_X=994 EXIT_Y=26 # the window and EXIT's centre as designed
screen_w=${E2E_SCREEN%x*}
screen_h=${E2E_SCREEN#*x}

start_remote
[ -z "$scale" ] || export QT_SCALE_FACTOR=$scale
# With the remote unplugged, the start-up waits at its link prompt with the
# splash on screen: the splash is a splash-screen window (task bars list no
# entry for it) and the prompt is titled with the application title.
ctl unplug >/dev/null
start_keytutor
has_splash() { [ -n "$(splash_window)" ]; }
wait_until 20 "the link prompt" has_message_box
has_splash || fail "no splash-screen window beside the link prompt"
link_prompt=$(message_box)
box_title=$(title_of "$link_prompt")
[ "$box_title" = HLV-718 ] || fail "the link prompt is titled '$box_title', not HLV-718"
shot link-prompt
ctl plug >/dev/null
answer Return # Retry

# The screen is narrower than 1024 (logical) pixels: the screen-mode message
# comes first, then the switch, which Xvfb cannot make.
another_box() { local box; box=$(message_box); [ -n "$box" ] && [ "$box" != "$link_prompt" ]; }
wait_until 20 "the screen-mode message" another_box
shot screen-message
answer Return
wait_until 10 "keytutor's window" has_main_window
read_main_window
wait_until 10 "the window to settle" screen_still
shot startup
log "window ${win_width}x${win_height} at $win_x,$win_y on ${E2E_SCREEN}${scale:+ at scale $scale}"
[ "$win_x" -ge 0 ] && [ "$win_y" -ge 0 ] &&
  [ $((win_x + win_width)) -le "$screen_w" ] && [ $((win_y + win_height)) -le "$screen_h" ] ||
  fail "the window (${win_width}x${win_height} at $win_x,$win_y) runs off the ${E2E_SCREEN} screen"
awk -v w="$win_width" -v s="${scale:-1}" -v design=$WIN_W 'BEGIN { exit !(w / s < design) }' ||
  fail "the window is not laid out smaller: ${win_width} pixels wide"

# EXIT where the window draws it: its designed place at the window's factor.
read -r exit_x exit_y < <(awk -v w="$win_width" -v x=$EXIT_X -v y=$EXIT_Y -v design=$WIN_W \
  'BEGIN { f = w / design; printf "%d %d\n", x * f + 0.5, y * f + 0.5 }')
crop exit-button $((exit_x - 8)) $((exit_y - 8)) 16 16
is_red "$work/exit-button.png" || fail "no red EXIT cross at $exit_x,$exit_y: $(mean_rgb "$work/exit-button.png")"
click "$exit_x" "$exit_y"
end_programs
log "PASS: EXIT ends the program ($step screenshots in $shots)"
