#!/usr/bin/env bash
# End to end: urc-sim (headless) and keytutor as separate programs on a
# private Xvfb, with a private socket, memory image, HOME and XDG folders.
# keytutor is driven by real clicks at the places of its layout and its
# message boxes by key presses; the remote is checked with `urc-sim ctl`.
#
#   e2e.sh BIN_DIR SHOTS_DIR
set -euo pipefail

bin=$1
shots=$2

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"

# keytutor's layout: the window sits at the top of the work area, centred.
readonly WIN_W=1028 WIN_H=737
readonly KEYPAD_X=146 KEYPAD_W=197 KEYPAD_H=731 # the keypad box
readonly USBSTATE_X=657 USBSTATE_Y=226 USBSTATE_W=228 USBSTATE_H=15
readonly EXIT_X=994 EXIT_Y=26
readonly START_X=432 START_Y=636 BUTTON_W=137 BUTTON_H=37 # start button; delete beside it
readonly DELETE_X=609 DELETE_Y=636
# TV/MUTE (key code 05, record 5) in the keypad box, from keypad/keypadlayout.cpp.
readonly MUTE_X=$((KEYPAD_X + 63)) MUTE_Y=86 MUTE_W=38 MUTE_H=20

keypad_as_at_start() { region_is keypad-start $KEYPAD_X 0 $KEYPAD_W $KEYPAD_H; }
keypad_changed() { region_differs keypad-start $KEYPAD_X 0 $KEYPAD_W $KEYPAD_H; }
usbstate_as_at_start() { region_is usbstate-start $USBSTATE_X $USBSTATE_Y $USBSTATE_W $USBSTATE_H; }
usbstate_changed() { region_differs usbstate-start $USBSTATE_X $USBSTATE_Y $USBSTATE_W $USBSTATE_H; }

# The NEC frame of an emitted signal ("FREQ D1 D2 ..."): "nec ADDRESS COMMAND"
# when it is one, with its complement bytes right.
decode_nec() {
  awk '{
    if (NF < 68 || $2 < 8000 || $2 > 10000 || $3 < 4000 || $3 > 5000) { print "not NEC"; exit }
    for (i = 0; i < 4; i++) {
      v[i] = 0
      for (b = 0; b < 8; b++) if ($(5 + 2 * (8 * i + b)) > 1100) v[i] += 2 ^ b
    }
    if (v[0] + v[1] != 255 || v[2] + v[3] != 255) { print "not NEC"; exit }
    printf "nec %02X %02X %d\n", v[0], v[2], $1
  }'
}

# --- the virtual remote, headless ---------------------------------------
start_remote

# --- keytutor: start-up, the window with its keys -----------------------
start_keytutor
wait_until 20 "keytutor's window" has_main_window
read_main_window
[ "$(title_of "$win")" = HLV-718 ] || fail "the main window is titled '$(title_of "$win")', not HLV-718"
[ "$win_width" -eq $WIN_W ] && [ "$win_height" -eq $WIN_H ] ||
  fail "window is ${win_width}x${win_height}, not ${WIN_W}x${WIN_H}"
[ "$win_y" -eq 0 ] || fail "window at $win_x,$win_y, not at the top of the screen"
wait_until 10 "the window to settle" screen_still
crop keypad-start $KEYPAD_X 0 $KEYPAD_W $KEYPAD_H
crop usbstate-start $USBSTATE_X $USBSTATE_Y $USBSTATE_W $USBSTATE_H
# The keypad box holds pictures, not a plain fill.
[ "$(convert "$work/keypad-start.png" -format %k info:)" -gt 16 ] || fail "the keypad box shows no keys"
shot startup
log "keytutor's window '$(title_of "$win")' is up at $win_x,$win_y"

# --- learning TV/MUTE from another remote's signal ----------------------
crop mute-start $MUTE_X $MUTE_Y $MUTE_W $MUTE_H
crop start-button $START_X $START_Y $BUTTON_W $BUTTON_H
click $((START_X + BUTTON_W / 2)) $((START_Y + BUTTON_H / 2))
start_button_changed() { region_differs start-button $START_X $START_Y $BUTTON_W $BUTTON_H; }
wait_until 5 "learning mode (the start button to read Stop learning)" start_button_changed
shot learning-on
click $((MUTE_X + MUTE_W / 2)) $((MUTE_Y + MUTE_H / 2))
wait_until 10 "the remote to take the TV's signal" send_mute_code
wait_until 10 "the message that the code was received" has_message_box
crop mute-learned $MUTE_X $MUTE_Y $MUTE_W $MUTE_H
is_red "$work/mute-learned.png" || fail "TV/MUTE is not red after learning: $(mean_rgb "$work/mute-learned.png")"
shot learned-message
box_title=$(title_of "$(message_box)")
[ "$box_title" = HLV-718 ] || fail "the message box is titled '$box_title', not HLV-718"
answer Return
wait_until 5 "the message to go" no_message_box
mute_learned || fail "the remote's record of TV/MUTE is not a learned code: $(record_of_mute)"
ctl emit 05 >"$work/emit05.txt"
emitted=$(decode_nec < "$work/emit05.txt")
[ "$emitted" = "nec 04 08 38000" ] || fail "TV/MUTE emits '$emitted', not the NEC code 04/08 it learned"
shot learned
log "TV/MUTE learned: $(record_of_mute); emits $emitted"

click $((START_X + BUTTON_W / 2)) $((START_Y + BUTTON_H / 2)) # stop learning
start_button_back() { region_is start-button $START_X $START_Y $BUTTON_W $BUTTON_H; }
wait_until 5 "learning mode to end" start_button_back

# --- what TV/MUTE holds: its details, then the remote overview ------------
xdotool mousemove --sync $((win_x + MUTE_X + MUTE_W / 2)) $((win_y + MUTE_Y + MUTE_H / 2)) click 3
wait_until 5 "the key details window" has_named_window '^Key details: TV/MUTE'
wait_until 5 "the details to settle" screen_still
shot details-learned
details=$(named_window '^Key details: TV/MUTE')
xdotool windowfocus --sync "$details" key Escape
wait_until 5 "the key details window to close" no_named_window '^Key details'
# The background menu: a right-click beside the version labels; its first
# item opens the overview.
xdotool mousemove --sync $((win_x + 600)) $((win_y + 60)) click 3
sleep 0.3
shot background-menu
xdotool key Down Return
wait_until 5 "the remote overview" has_named_window '^Remote overview'
wait_until 5 "the overview to settle" screen_still
shot overview
overview=$(named_window '^Remote overview')
xdotool windowfocus --sync "$overview" key Escape
wait_until 5 "the overview to close" no_named_window '^Remote overview'
log "TV/MUTE's details and the remote overview shown"

# --- deleting it again ---------------------------------------------------
crop delete-button $DELETE_X $DELETE_Y $BUTTON_W $BUTTON_H
click $((DELETE_X + BUTTON_W / 2)) $((DELETE_Y + BUTTON_H / 2))
delete_button_changed() { region_differs delete-button $DELETE_X $DELETE_Y $BUTTON_W $BUTTON_H; }
wait_until 5 "deleting mode (the delete button to read Stop deleting)" delete_button_changed
click $((MUTE_X + MUTE_W / 2)) $((MUTE_Y + MUTE_H / 2))
wait_until 5 "the question whether to delete" has_message_box
shot delete-question
answer Return # Yes is the default
wait_until 5 "the clearing write" mute_deleted
wait_until 5 "the message that deleting is finished" has_message_box
shot deleted-message
answer Return
wait_until 5 "the message to go" no_message_box
mute_as_at_start() { region_is mute-start $MUTE_X $MUTE_Y $MUTE_W $MUTE_H; }
wait_until 5 "TV/MUTE to look empty again" mute_as_at_start
shot deleted
log "TV/MUTE deleted: $(record_of_mute)"

# --- unplug: HINT box; plug back and Retry -------------------------------
ctl unplug >/dev/null
wait_until 5 "the HINT box after unplugging" has_hint_box
wait_until 5 "the keypad to hide" keypad_changed
wait_until 5 "the link label to change" usbstate_changed
shot unplugged-hint
box_title=$(title_of "$(hint_box)")
[ "$box_title" = HINT ] || fail "the link monitor's prompt is titled '$box_title', not HINT"
ctl plug >/dev/null
answer Return # Retry is the default button
wait_until 5 "the HINT box to go" no_hint_box
wait_until 5 "the keypad to come back" keypad_as_at_start
wait_until 5 "the link label to read as at start" usbstate_as_at_start
shot replugged
log "unplug, HINT, plug, Retry: the keypad is back"

# --- the front panel's own keys, on a second remote with its panel -------
cp "$work/memory.img" "$work/panel.img"
"$bin/urc-sim" --socket "$work/run/panel.sock" --memory "$work/panel.img" >"$work/panel.out" 2>&1 &
panel_sim=$!
wait_until 10 "the front panel" has_named_window '^urc-sim: HLV-718 front panel'
panel=$(named_window '^urc-sim: HLV-718 front panel')
xdotool windowfocus --sync "$panel" key alt+h
# POWER/TV, the first of its keys (a factory NEC code): the plot shows what it sent.
xdotool mousemove --window "$panel" 35 159 click 1
wait_until 5 "the panel to settle" screen_still
shot panel-keys
kill "$panel_sim"
wait "$panel_sim" || true
panel_sim=

# --- closing -------------------------------------------------------------
click $EXIT_X $EXIT_Y
end_programs
log "PASS ($step screenshots in $shots)"
