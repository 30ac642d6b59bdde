# The machinery of the end-to-end runs, sourced by each of them: a private
# Xvfb, session bus, memory image, HOME and XDG folders; waiting,
# screenshots, the windows of keytutor and clicks and keys into them.
#
# Every socket of a run lies in its temporary folder, where no other run can
# remove it: the remote's, the session bus's and the accessibility bus's (in
# XDG_RUNTIME_DIR, $work/run). The X server listens in the abstract
# namespace only, so it leaves no socket file in /tmp either; end_programs
# checks that no process of the run listens anywhere else.
#
# Before sourcing: bin (the programs), shots (the screenshot folder) and
# optionally E2E_SCREEN (WIDTHxHEIGHT of the X screen, 1280x800 by default).

if ! command -v Xvfb >/dev/null; then
  echo "e2e: SKIP: Xvfb is not installed (scripts/setup.sh installs it)"
  exit 77
fi
for tool in xauth xdotool xprop import compare convert dbus-daemon; do
  command -v "$tool" >/dev/null || { echo "e2e: FAIL: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
chmod 700 "$work"
mkdir -p "$shots" "$work/home" "$work/run" "$work/config" "$work/data" "$work/cache"
chmod 700 "$work/run"
rm -f "$shots"/*.png

xvfb= bus= sim= tutor= panel_sim=
cleanup() {
  local pid
  # The accessibility bus and its registry end with the session bus.
  for pid in "$tutor" "$panel_sim" "$sim" "$bus" "$xvfb"; do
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
  for f in urc-sim.out keytutor.out atspi.err; do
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
    Xvfb ":$n" -auth "$XAUTHORITY" -nolisten tcp -nolisten unix -noreset -screen 0 "${E2E_SCREEN:-1280x800}x24" \
      >"$work/xvfb.out" 2>&1 &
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
log "X server on $DISPLAY (${E2E_SCREEN:-1280x800})"

export HOME=$work/home XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
  XDG_CACHE_HOME=$work/cache QT_QPA_PLATFORM=xcb
export HLV718_SOCKET=$work/run/hlv718.sock
unset SESSION_MANAGER WAYLAND_DISPLAY

# --- a private session bus ----------------------------------------------
# Started with the run's environment, so that the services it starts (the
# AT-SPI bus launcher) put their sockets in this XDG_RUNTIME_DIR too.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
dbus-daemon --session --nofork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS" >"$work/dbus.out" 2>&1 &
bus=$!
wait_until 10 "the session bus" test -S "$XDG_RUNTIME_DIR/bus"

ctl() { "$bin/urc-sim" ctl --socket "$HLV718_SOCKET" "$@"; }

# --- the windows of keytutor --------------------------------------------
# The main window has the role "mainkeytutor"; its title, like that of the
# message boxes, is the application title.
has_role() { xprop -id "$1" WM_WINDOW_ROLE 2>/dev/null | grep -q "= \"$2\""; }
main_window() {
  local w
  for w in $(xdotool search --onlyvisible --class '^keytutor$' 2>/dev/null); do
    has_role "$w" mainkeytutor && { echo "$w"; return; }
  done
}
has_main_window() { [ -n "$(main_window)" ]; }
hint_box() { xdotool search --onlyvisible --name '^HINT' 2>/dev/null | head -n 1; }
has_hint_box() { [ -n "$(hint_box)" ]; }
no_hint_box() { [ -z "$(hint_box)" ]; }
is_splash() { xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_SPLASH; }
splash_window() {
  local w
  for w in $(xdotool search --onlyvisible --class '^keytutor$' 2>/dev/null); do
    is_splash "$w" && { echo "$w"; return; }
  done
}
# The first visible window whose title matches a pattern (any program's).
named_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
has_named_window() { [ -n "$(named_window "$1")" ]; }
no_named_window() { [ -z "$(named_window "$1")" ]; }
# Any other window of keytutor in front: a message box.
message_box() {
  local w
  for w in $(xdotool search --onlyvisible --class '^keytutor$' 2>/dev/null); do
    has_role "$w" mainkeytutor || is_splash "$w" || { echo "$w"; return; }
  done
}
has_message_box() { [ -n "$(message_box)" ]; }
no_message_box() { [ -z "$(message_box)" ]; }
# The title a window shows in task bars and window lists.
title_of() { xprop -id "$1" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }

# Finds keytutor's main window and reads its place: win, win_x, win_y,
# win_width, win_height.
read_main_window() {
  win=$(main_window)
  [ -n "$win" ] || fail "no main window"
  eval "$(xdotool getwindowgeometry --shell "$win" | sed 's/^/win_/' | tr 'A-Z' 'a-z')"
}

# crop NAME X Y W H: a part of keytutor's window, in window coordinates.
crop() { import -window root -crop "$4x$5+$((win_x + $2))+$((win_y + $3))" +repage "$work/$1.png"; }
same_png() { compare -metric AE "$1" "$2" null: >/dev/null 2>&1; }
# region_is / region_differs NAME X Y W H REFERENCE
region_is() { crop now "$2" "$3" "$4" "$5" && same_png "$work/now.png" "$work/$1.png"; }
region_differs() { crop now "$2" "$3" "$4" "$5" && ! same_png "$work/now.png" "$work/$1.png"; }

# The screen no longer changes between two looks.
screen_still() {
  import -window root "$work/still-a.png"
  sleep 0.1
  import -window root "$work/still-b.png"
  same_png "$work/still-a.png" "$work/still-b.png"
}

# click X Y: a click at a place of keytutor's window.
# A pointer already there gets no motion event, which "--sync" would wait for.
click() {
  local x=$((win_x + $1)) y=$((win_y + $2))
  if [ "$(xdotool getmouselocation --shell | sed -n 's/^[XY]=//p' | paste -sd' ')" = "$x $y" ]; then
    xdotool click 1
  else
    xdotool mousemove --sync "$x" "$y" click 1
  fi
}

# answer KEY: a key press into the message box in front. One look can miss a
# box that is there (a window list read while another window goes away), so
# the box gets a few looks.
answer() {
  local box
  wait_until 5 "a message box to answer with $1" has_message_box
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

# The record of TV/MUTE (key code 05, record 5) in the remote.
record_of_mute() { ctl dump | awk '$1 == "key" && $2 == 5'; }
mute_learned() { record_of_mute | grep -Eq '^key 5 05 2 C000'; }
mute_deleted() { record_of_mute | grep -Eq '^key 5 05 0 '; }
# The remote takes a signal only while it waits for one: keep offering it.
send_mute_code() { ctl send nec:0x04:0x08 >/dev/null 2>&1; }

# --- the programs -------------------------------------------------------
# start_remote [--panel]: headless, or with its front panel on screen.
start_remote() {
  local headless=(--headless)
  [ "${1:-}" != --panel ] || headless=()
  "$bin/urc-sim" "${headless[@]}" --socket "$HLV718_SOCKET" --memory "$work/memory.img" >"$work/urc-sim.out" 2>&1 &
  sim=$!
  wait_until 10 "urc-sim to listen" grep -q '^urc-sim listening on ' "$work/urc-sim.out"
}

start_keytutor() {
  "$bin/keytutor" >"$work/keytutor.out" 2>&1 &
  tutor=$!
}

tutor_ended() { ! kill -0 "$tutor" 2>/dev/null; }

# The processes of this run: this shell and everything started under it.
run_pids() {
  local queue=($$) pid
  while [ ${#queue[@]} -gt 0 ]; do
    pid=${queue[0]}
    queue=("${queue[@]:1}")
    echo "$pid"
    queue+=($(ps -o pid= --ppid "$pid" || true))
  done
}

# The socket files this run's processes hold outside its folder, one a line
# (abstract sockets, named "@...", have no file).
sockets_outside_work() {
  local pid inodes
  # A process may end meanwhile: its folder is gone, and so are its sockets.
  inodes=$(for pid in $(run_pids); do ls -l "/proc/$pid/fd" 2>/dev/null || true; done |
    sed -n 's/.*socket:\[\([0-9]*\)\]$/\1/p' | sort -u)
  awk -v work="$work/" 'NR > 1 && $8 != "" && substr($8, 1, 1) != "@" && index($8, work) != 1 { print $7, $8 }' \
    /proc/net/unix | while read -r inode path; do
    if grep -qx "$inode" <<<"$inodes"; then echo "$path"; fi
  done | sort -u
}

# Both programs end, each with status 0.
end_programs() {
  local status=0 outside
  outside=$(sockets_outside_work)
  [ -z "$outside" ] || fail "sockets outside $work: $outside"
  wait_until 10 "keytutor to close" tutor_ended
  wait "$tutor" || status=$?
  tutor=
  [ "$status" -eq 0 ] || fail "keytutor ended with status $status"
  kill "$sim"
  status=0
  wait "$sim" || status=$?
  sim=
  [ "$status" -eq 0 ] || fail "urc-sim ended with status $status"
}
