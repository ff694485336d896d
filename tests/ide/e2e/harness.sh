# The end-to-end harness: the real Tarvic2 on an X display of its own (Xvfb) with a window
# manager (openbox), driven by keystrokes (xdotool) and checked by files and screenshots.
# Source it, then: e2e_start_display; e2e_start_app ARGS...; e2e_key KEYS...; e2e_wait_file F.
set -euo pipefail

E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/tarvic-e2e.XXXXXX")
E2E_PIDS=()

e2e_cleanup() {
  local pid
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    pid=${E2E_PIDS[i]}
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$E2E_WORK"
}
trap e2e_cleanup EXIT

e2e_fail() {
  echo "FAIL: $*" >&2
  [[ -n ${DISPLAY:-} ]] && import -window root "$E2E_WORK/failure.png" 2>/dev/null &&
    cp "$E2E_WORK/failure.png" "${E2E_KEEP:-/tmp}/tarvic-e2e-failure-$$.png" 2>/dev/null || true
  exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../display.sh"

# Starts Xvfb on a display of its own, and openbox on it.
e2e_start_display() {
  local -a pids=()
  start_display "$E2E_WORK"
  E2E_PIDS+=("${pids[@]}")
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
}

# Starts a copy of the program with a home of its own (a copy that is not installed keeps its
# settings beside itself, so each test gets its own); waits for its main window. A second
# start runs the same copy again, with the settings the first one left.
e2e_start_app() {
  export HOME="$E2E_WORK/home" XDG_CONFIG_HOME="$E2E_WORK/home/.config" XDG_CACHE_HOME="$E2E_WORK/home/.cache"
  mkdir -p "$HOME" "$E2E_WORK/tree/bin"
  local built
  built=$(dirname "$(realpath "$TARVIC2")")
  cp "$TARVIC2" "$E2E_WORK/tree/bin/"
  for shared in share units Exemples; do
    # A second start keeps the links of the first.
    [[ -e $built/../$shared && ! -L $E2E_WORK/tree/$shared ]] && ln -s "$(realpath "$built/../$shared")" "$E2E_WORK/tree/$shared"
  done
  "$E2E_WORK/tree/bin/$(basename "$TARVIC2")" "$@" >"$E2E_WORK/app.log" 2>&1 &
  E2E_APP=$!
  E2E_PIDS+=($E2E_APP)
  E2E_WINDOW=$(e2e_wait_window "^Tarvic 2")
  xdotool windowactivate --sync "$E2E_WINDOW" 2>/dev/null || true
  sleep 0.3
}

# A message box is up: the small window titled like the program (the main window is 800
# wide); its id goes to E2E_MESSAGE.
e2e_message_shown() {
  local id width
  for id in $(xdotool search --onlyvisible --name "^Tarvic 2" 2>/dev/null); do
    width=$(xdotool getwindowgeometry --shell "$id" | sed -n 's/^WIDTH=//p')
    ((width < 700)) && { E2E_MESSAGE=$id; return 0; }
  done
  return 1
}

# The id of the first visible window whose title matches the pattern.
e2e_wait_window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  e2e_fail "no window named $1"
}

# Keys go where the focus is, as a user's do; e2e_key first brings the main window forward.
e2e_key_here() {
  xdotool key --clearmodifiers "$@"
  sleep 0.2
}

e2e_key() {
  xdotool windowactivate --sync "$E2E_WINDOW" 2>/dev/null || true
  e2e_key_here "$@"
}

e2e_type() {
  xdotool windowactivate --sync "$E2E_WINDOW" 2>/dev/null || true
  xdotool type --delay 20 "$1"
  sleep 0.2
}

# The window that has the keyboard focus.
e2e_focused_window() {
  xdotool getwindowfocus
}

e2e_wait_file() {
  for _ in $(seq 100); do [[ -s $1 ]] && return 0; sleep 0.1; done
  e2e_fail "$1 was not written"
}

# Runs a check until it holds, at most SECONDS: a loaded machine paints late.
e2e_until() {
  local seconds=$1
  shift
  for ((tries = seconds * 5; tries > 0; tries--)); do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}

# Saves a picture of a window.
e2e_shot() {
  import -window "$1" "$2"
}

# How many pixels of a picture have exactly the colour given as #RRGGBB.
e2e_count_colour() {
  convert "$1" -alpha off -format %c histogram:info:- |
    awk -v c="$2" 'toupper($0) ~ toupper(c) {n += $1} END {print n + 0}'
}

# How many pixels of a picture are dark (text), below 30 % of full brightness.
e2e_count_dark() {
  convert "$1" -alpha off -colorspace Gray -threshold 30% -negate -format "%[fx:int(mean*w*h+0.5)]" info:
}

# Whether the output list below the editor shows text (a trace line): dark pixels where the
# list is; sets dark to their count.
e2e_trace_listed() {
  local mh
  eval "$(xwininfo -id "$E2E_WINDOW" | awk '/Height:/{print "mh="$2}')"
  e2e_shot "$E2E_WINDOW" "$E2E_WORK/main.png"
  convert "$E2E_WORK/main.png" -crop "300x40+2+$((mh - 120))" "$E2E_WORK/output.png"
  dark=$(e2e_count_dark "$E2E_WORK/output.png")
  ((dark > 20))
}
