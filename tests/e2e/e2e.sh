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

if ! command -v Xvfb >/dev/null; then
  echo "e2e: SKIP: Xvfb is not installed (scripts/setup.sh installs it)"
  exit 77
fi
for tool in xauth xdotool import compare convert; do
  command -v "$tool" >/dev/null || { echo "e2e: FAIL: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done

# keytutor's layout: the window sits at the top of the work area, centred.
readonly WIN_W=1028 WIN_H=737
readonly KEYPAD_X=146 KEYPAD_W=197 KEYPAD_H=731 # the keypad box
readonly USBSTATE_X=657 USBSTATE_Y=226 USBSTATE_W=228 USBSTATE_H=15
readonly EXIT_X=994 EXIT_Y=26
readonly START_X=432 START_Y=636 BUTTON_W=137 BUTTON_H=37 # start button; delete beside it
readonly DELETE_X=609 DELETE_Y=636
# TV/MUTE (key code 05, record 5) in the keypad box, from ui/keypadlayout.cpp.
readonly MUTE_X=$((KEYPAD_X + 63)) MUTE_Y=86 MUTE_W=38 MUTE_H=20

work=$(mktemp -d)
chmod 700 "$work"
mkdir -p "$shots" "$work/home" "$work/run" "$work/config" "$work/data" "$work/cache"
chmod 700 "$work/run"
rm -f "$shots"/*.png

xvfb= sim= tutor=
cleanup() {
  local pid
  for pid in "$tutor" "$sim" "$xvfb"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT

step=0
started=$(date +%s%N)
log() { printf 'e2e: [%5.1fs] %s\n' "$(( ($(date +%s%N) - started) / 1000000 ))e-3" "$*"; }
fail() {
  log "FAIL: $*"
  shot "failure" || true
  for f in urc-sim.out keytutor.out; do
    [ -s "$work/$f" ] && { echo "--- $f"; tail -n 20 "$work/$f"; }
  done
  exit 1
}

# wait_until SECONDS WHAT COMMAND...: polls COMMAND until it succeeds.
wait_until() {
  local deadline=$(( $(date +%s%N) + $1 * 1000000000 )) what=$2
  shift 2
  until "$@"; do
    [ "$(date +%s%N)" -lt "$deadline" ] || fail "timed out waiting for $what"
    sleep 0.05
  done
}

shot() {
  step=$((step + 1))
  import -window root "$shots/$(printf '%02d' "$step")-$1.png"
}

# --- a private X server on a free display -------------------------------
export XAUTHORITY=$work/Xauthority
touch "$XAUTHORITY"
start_x() {
  local n
  for n in $(seq $((100 + $$ % 400)) 599); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    xauth -q -f "$XAUTHORITY" add ":$n" . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
    Xvfb ":$n" -auth "$XAUTHORITY" -nolisten tcp -noreset -screen 0 1280x800x24 >"$work/xvfb.out" 2>&1 &
    xvfb=$!
    export DISPLAY=:$n
    local deadline=$(( $(date +%s%N) + 10000000000 ))
    while [ "$(date +%s%N)" -lt "$deadline" ]; do
      xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
      kill -0 "$xvfb" 2>/dev/null || break # taken meanwhile: next number
      sleep 0.05
    done
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    xvfb=
  done
  fail "no free display for Xvfb"
}
start_x
log "X server on $DISPLAY"

export HOME=$work/home XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
  XDG_CACHE_HOME=$work/cache QT_QPA_PLATFORM=xcb
export HLV718_SOCKET=$work/run/hlv718.sock
unset DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER WAYLAND_DISPLAY

ctl() { "$bin/urc-sim" ctl --socket "$HLV718_SOCKET" "$@"; }

# --- helpers on the screen ----------------------------------------------
main_window() { xdotool search --onlyvisible --name '^自学习' 2>/dev/null | head -n 1; }
hint_box() { xdotool search --onlyvisible --name '^HINT' 2>/dev/null | head -n 1; }
has_hint_box() { [ -n "$(hint_box)" ]; }
no_hint_box() { [ -z "$(hint_box)" ]; }
# Any other window of keytutor in front: a message box.
message_box() { xdotool search --onlyvisible --class '^keytutor$' 2>/dev/null | grep -vx "$win" | head -n 1; }
has_message_box() { [ -n "$(message_box)" ]; }
no_message_box() { [ -z "$(message_box)" ]; }

# crop NAME X Y W H: a part of keytutor's window, in window coordinates.
crop() { import -window root -crop "$4x$5+$((win_x + $2))+$((win_y + $3))" +repage "$work/$1.png"; }
same_png() { compare -metric AE "$1" "$2" null: >/dev/null 2>&1; }
# region_is / region_differs NAME X Y W H REFERENCE
region_is() { crop now "$2" "$3" "$4" "$5" && same_png "$work/now.png" "$work/$1.png"; }
region_differs() { crop now "$2" "$3" "$4" "$5" && ! same_png "$work/now.png" "$work/$1.png"; }
keypad_as_at_start() { region_is keypad-start $KEYPAD_X 0 $KEYPAD_W $KEYPAD_H; }
keypad_changed() { region_differs keypad-start $KEYPAD_X 0 $KEYPAD_W $KEYPAD_H; }
usbstate_as_at_start() { region_is usbstate-start $USBSTATE_X $USBSTATE_Y $USBSTATE_W $USBSTATE_H; }
usbstate_changed() { region_differs usbstate-start $USBSTATE_X $USBSTATE_Y $USBSTATE_W $USBSTATE_H; }

# The screen no longer changes between two looks.
screen_still() {
  import -window root "$work/still-a.png"
  sleep 0.1
  import -window root "$work/still-b.png"
  same_png "$work/still-a.png" "$work/still-b.png"
}

# click X Y: a click at a place of keytutor's window.
click() { xdotool mousemove --sync $((win_x + $1)) $((win_y + $2)) click 1; }

# answer KEY: a key press into the message box in front.
answer() {
  local box
  box=$(message_box)
  [ -n "$box" ] || fail "no message box to answer with $1"
  xdotool windowfocus --sync "$box" key "$1"
}

# The mean colour of a crop as "R G B" (0-255).
mean_rgb() { convert "$1" -scale '1x1!' -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:; }
is_red() {
  local r g b
  read -r r g b < <(mean_rgb "$1")
  [ "$r" -gt $((g + 50)) ] && [ "$r" -gt $((b + 50)) ]
}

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
record_of_mute() { ctl dump | awk '$1 == "key" && $2 == 5'; }
mute_learned() { record_of_mute | grep -Eq '^key 5 05 2 C000'; }

# --- the virtual remote, headless ---------------------------------------
"$bin/urc-sim" --headless --socket "$HLV718_SOCKET" --memory "$work/memory.img" >"$work/urc-sim.out" 2>&1 &
sim=$!
wait_until 10 "urc-sim to listen" grep -q '^urc-sim listening on ' "$work/urc-sim.out"

# --- keytutor: start-up, the window with its keys -----------------------
"$bin/keytutor" >"$work/keytutor.out" 2>&1 &
tutor=$!
has_main_window() { [ -n "$(main_window)" ]; }
wait_until 20 "keytutor's window" has_main_window
win=$(main_window)
eval "$(xdotool getwindowgeometry --shell "$win" | sed 's/^/win_/' | tr 'A-Z' 'a-z')"
[ "$win_width" -eq $WIN_W ] && [ "$win_height" -eq $WIN_H ] ||
  fail "window is ${win_width}x${win_height}, not ${WIN_W}x${WIN_H}"
[ "$win_y" -eq 0 ] || fail "window at $win_x,$win_y, not at the top of the screen"
wait_until 10 "the window to settle" screen_still
crop keypad-start $KEYPAD_X 0 $KEYPAD_W $KEYPAD_H
crop usbstate-start $USBSTATE_X $USBSTATE_Y $USBSTATE_W $USBSTATE_H
# The keypad box holds pictures, not a plain fill.
[ "$(convert "$work/keypad-start.png" -format %k info:)" -gt 16 ] || fail "the keypad box shows no keys"
shot startup
log "keytutor's window is up at $win_x,$win_y"

# --- learning TV/MUTE from another remote's signal ----------------------
crop mute-start $MUTE_X $MUTE_Y $MUTE_W $MUTE_H
crop start-button $START_X $START_Y $BUTTON_W $BUTTON_H
click $((START_X + BUTTON_W / 2)) $((START_Y + BUTTON_H / 2))
start_button_changed() { region_differs start-button $START_X $START_Y $BUTTON_W $BUTTON_H; }
wait_until 5 "learning mode (the start button to read Stop learning)" start_button_changed
shot learning-on
click $((MUTE_X + MUTE_W / 2)) $((MUTE_Y + MUTE_H / 2))
# The remote takes a signal only while it waits for one: keep offering it.
send_mute_code() { ctl send nec:0x04:0x08 >/dev/null 2>&1; }
wait_until 10 "the remote to take the TV's signal" send_mute_code
wait_until 10 "the message that the code was received" has_message_box
crop mute-learned $MUTE_X $MUTE_Y $MUTE_W $MUTE_H
is_red "$work/mute-learned.png" || fail "TV/MUTE is not red after learning: $(mean_rgb "$work/mute-learned.png")"
shot learned-message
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

# --- deleting it again ---------------------------------------------------
crop delete-button $DELETE_X $DELETE_Y $BUTTON_W $BUTTON_H
click $((DELETE_X + BUTTON_W / 2)) $((DELETE_Y + BUTTON_H / 2))
delete_button_changed() { region_differs delete-button $DELETE_X $DELETE_Y $BUTTON_W $BUTTON_H; }
wait_until 5 "deleting mode (the delete button to read Stop deleting)" delete_button_changed
click $((MUTE_X + MUTE_W / 2)) $((MUTE_Y + MUTE_H / 2))
wait_until 5 "the question whether to delete" has_message_box
shot delete-question
answer Return # Yes is the default
mute_deleted() { record_of_mute | grep -Eq '^key 5 05 0 '; }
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
ctl plug >/dev/null
answer Return # Retry is the default button
wait_until 5 "the HINT box to go" no_hint_box
wait_until 5 "the keypad to come back" keypad_as_at_start
wait_until 5 "the link label to read as at start" usbstate_as_at_start
shot replugged
log "unplug, HINT, plug, Retry: the keypad is back"

# --- closing -------------------------------------------------------------
click $EXIT_X $EXIT_Y
tutor_ended() { ! kill -0 "$tutor" 2>/dev/null; }
wait_until 10 "keytutor to close" tutor_ended
status=0
wait "$tutor" || status=$?
tutor=
[ "$status" -eq 0 ] || fail "keytutor ended with status $status"
kill "$sim"
status=0
wait "$sim" || status=$?
sim=
[ "$status" -eq 0 ] || fail "urc-sim ended with status $status"
log "PASS ($step screenshots in $shots)"
