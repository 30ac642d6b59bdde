#!/usr/bin/env bash
# End to end with the keyboard alone: TV/MUTE is learned and deleted again by
# key presses only (Tab, arrows, Space, Return), and the accessibility tree
# (AT-SPI) names every key by its label and tells its state.
#
#   keyboard.sh BIN_DIR SHOTS_DIR
set -euo pipefail

bin=$1
shots=$2
here=$(cd "$(dirname "$0")" && pwd)

# The accessibility bus starts on the run's own session bus (lib.sh), with
# its socket beside it in the run's folder.
command -v /usr/libexec/at-spi-bus-launcher >/dev/null ||
  { echo "e2e: FAIL: at-spi-bus-launcher is missing (scripts/setup.sh installs at-spi2-core)"; exit 1; }
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
  { echo "e2e: FAIL: python3-pyatspi is missing (scripts/setup.sh installs it)"; exit 1; }

# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

atspi() { /usr/bin/python3 "$here/atspi.py" "$@" 2>>"$work/atspi.err"; }
focused_is() { [ "$(atspi focused)" = "$1" ]; }
described() { atspi buttons | grep -xF "$1	$2" >/dev/null; }
# Xvfb has no window manager: the keyboard goes where the window that was
# last given the input focus is, as a window manager would give it.
focus_main() { xdotool windowfocus --sync "$win"; }
# keys_to KEY... EXPECTED_FOCUS: key presses into keytutor's window, then the
# focus where they lead.
keys_to() {
  local target=${*: -1}
  focus_main
  xdotool key --delay 60 "${@:1:$#-1}"
  wait_until 5 "the focus on $target" focused_is "$target"
}

start_remote
start_keytutor
wait_until 20 "keytutor's window" has_main_window
read_main_window
wait_until 30 "keytutor on the accessibility bus" described "TV/MUTE" "no code"
atspi buttons >"$shots/accessible-buttons.txt"
for expected in "POWER/TV	code from the maker" "TV/VOL+	no code" "CBL/前	no code" "Start to learn	" \
  "EXIT	EXIT" "UPDATE	UPDATE"; do
  grep -qxF "$expected" "$shots/accessible-buttons.txt" || fail "no accessible button '$expected'"
done
log "AT-SPI: $(wc -l <"$shots/accessible-buttons.txt") push buttons, named and described"

# --- learning TV/MUTE ----------------------------------------------------
# The delete buttons are unavailable: Tab goes start, EXIT, UPDATE, keypad.
keys_to Tab "Start to learn"
keys_to space "Stop learning"
keys_to Tab Tab Tab "POWER/TV"
keys_to Right Down "TV/MUTE"
shot keyboard-mute
focus_main
xdotool key space
wait_until 10 "the remote to take the TV's signal" send_mute_code
wait_until 10 "the message that the code was received" has_message_box
shot keyboard-learned-message
answer Return
wait_until 5 "the message to go" no_message_box
mute_learned || fail "the remote's record of TV/MUTE is not a learned code: $(record_of_mute)"
wait_until 5 "TV/MUTE described as learned" described "TV/MUTE" "learned code"
log "TV/MUTE learned by keyboard: $(record_of_mute)"

# --- stop learning, delete it ---------------------------------------------
# Back in the window, the focus is on TV/MUTE again.
keys_to Tab "Stop learning"
keys_to space "Start to learn"
keys_to Tab "Delete"
keys_to space "Stop deleting"
keys_to Tab Tab Tab Tab "TV/MUTE"
focus_main
xdotool key space
wait_until 5 "the question whether to delete" has_message_box
shot keyboard-delete-question
answer Return # Yes is the default
wait_until 5 "the clearing write" mute_deleted
wait_until 5 "the message that deleting is finished" has_message_box
answer Return
wait_until 5 "the message to go" no_message_box
wait_until 5 "TV/MUTE described as without a code" described "TV/MUTE" "no code"
shot keyboard-deleted
log "TV/MUTE deleted by keyboard: $(record_of_mute)"

# --- EXIT ------------------------------------------------------------------
keys_to shift+Tab shift+Tab EXIT
focus_main
xdotool key space
end_programs
log "PASS ($step screenshots in $shots)"
