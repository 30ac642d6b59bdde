#!/usr/bin/env bash
# End to end under faults of the desk:
# - the virtual remote's front panel has a dialog open (its signal-file dialog,
#   then the warning box about a bad file) for several passes of keytutor's
#   link monitor: the remote keeps answering and keytutor stays connected;
# - the remote is swapped for another while learning is on: keytutor's link
#   monitor ends, learning can still be stopped and EXIT ends the program.
#
#   faults.sh BIN_DIR SHOTS_DIR
set -euo pipefail

bin=$1
shots=$2

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"

readonly USBSTATE_X=657 USBSTATE_Y=226 USBSTATE_W=228 USBSTATE_H=15
readonly EXIT_X=994 EXIT_Y=26
readonly START_X=432 START_Y=636 BUTTON_W=137 BUTTON_H=37
readonly LOAD_X=125 LOAD_Y=432 # the panel's "Load signals from a file…", in the panel

usbstate_as_at_start() { region_is usbstate-start $USBSTATE_X $USBSTATE_Y $USBSTATE_W $USBSTATE_H; }

# stays_connected SECONDS: for that long keytutor shows no link prompt, its
# link label reads as at start and the remote answers its control command.
stays_connected() {
  local until=$(( $(date +%s%N) + $1 * 1000000000 ))
  while [ "$(date +%s%N)" -lt "$until" ]; do
    has_hint_box && fail "keytutor lost the remote while the panel's dialog was open"
    usbstate_as_at_start || fail "keytutor's link label changed while the panel's dialog was open"
    sleep 0.2
  done
  ctl dump >/dev/null || fail "the remote does not answer while its panel's dialog is open"
}

# --- a dialog of the front panel open while keytutor watches the link ------
start_remote --panel
wait_until 10 "the front panel" has_named_window '^urc-sim: HLV-718 front panel'
panel=$(named_window '^urc-sim: HLV-718 front panel')
start_keytutor
wait_until 20 "keytutor's window" has_main_window
read_main_window
wait_until 10 "the window to settle" screen_still
crop usbstate-start $USBSTATE_X $USBSTATE_Y $USBSTATE_W $USBSTATE_H

xdotool mousemove --window "$panel" $LOAD_X $LOAD_Y click 1
wait_until 5 "the panel's file dialog" has_named_window '^Load signals'
shot panel-file-dialog
stays_connected 3
echo hello >"$work/bad.ir"
xdotool windowfocus --sync "$(named_window '^Load signals')" type --delay 10 "$work/bad.ir"
xdotool key Return
wait_until 5 "the panel's warning about the bad file" has_named_window '^Load signals'
shot panel-warning
stays_connected 3
xdotool windowfocus --sync "$(named_window '^Load signals')" key Return
wait_until 5 "the warning to go" no_named_window '^Load signals'
log "keytutor stayed connected while the panel's dialogs were open"
click $EXIT_X $EXIT_Y
end_programs

# --- a swap while learning: out through Stop learning and EXIT --------------
start_remote
start_keytutor
wait_until 20 "keytutor's window" has_main_window
read_main_window
wait_until 10 "the window to settle" screen_still
crop start-button $START_X $START_Y $BUTTON_W $BUTTON_H
click $((START_X + BUTTON_W / 2)) $((START_Y + BUTTON_H / 2))
start_button_changed() { region_differs start-button $START_X $START_Y $BUTTON_W $BUTTON_H; }
wait_until 5 "learning mode" start_button_changed
ctl swap >/dev/null
# The monitor asks (HINT, Retry), finds another remote and ends; learning
# keeps the window open and says so. Each box is taken with its default
# button until none comes for two seconds.
# next_box: a message box within two seconds, printed; fails when none comes.
next_box() {
  local deadline=$(( $(date +%s%N) + 2000000000 )) box
  while [ "$(date +%s%N)" -lt "$deadline" ]; do
    box=$(message_box)
    [ -z "$box" ] || { echo "$box"; return 0; }
    sleep 0.1
  done
  return 1
}
wait_until 10 "the link prompt after the swap" has_message_box
titles=()
while box=$(next_box); do
  titles+=("$(title_of "$box")")
  shot "swap-box-${#titles[@]}"
  [ "${#titles[@]}" -le 6 ] || fail "more than six boxes after the swap: ${titles[*]}"
  answer Return
  box_gone() { [ "$(message_box)" != "$box" ]; }
  wait_until 5 "the box to go" box_gone
done
[ "${titles[0]}" = HINT ] && [ "${#titles[@]}" -ge 2 ] || fail "after the swap came the boxes '${titles[*]}'"
tutor_ended && fail "keytutor ended by itself while learning was on"
has_main_window || fail "keytutor's window is gone while learning is on"
shot after-swap
click $((START_X + BUTTON_W / 2)) $((START_Y + BUTTON_H / 2)) # Stop learning
wait_until 5 "learning mode to end" region_is start-button $START_X $START_Y $BUTTON_W $BUTTON_H
click $EXIT_X $EXIT_Y
end_programs
log "PASS: swap while learning (boxes: ${titles[*]}), then Stop learning and EXIT"
