# Sourced by the end-to-end tests of the windows: a display of their own.
# start_display LOG_FOLDER: Xvfb on a free display, with openbox managing its windows; sets
# DISPLAY and adds both processes to the caller's pids array, which its cleanup ends.
start_display() {
  local logs=$1 display
  # Xvfb picks a free display and writes its number to the descriptor.
  exec 3<> <(:)
  Xvfb -displayfd 3 -screen 0 "${TARVIC_SCREEN:-1024x768x24}" -nolisten tcp > "$logs/xvfb.log" 2>&1 &
  pids+=($!)
  read -r -t 10 display <&3
  export DISPLAY=":$display"
  openbox > "$logs/openbox.log" 2>&1 &
  pids+=($!)
  sleep 0.5
}

# open_display: a work folder of its own ($work, removed at exit) and start_display on it; the
# display's processes (and any the caller adds to pids) end at exit.
open_display() {
  work=$(mktemp -d)
  pids=()
  trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"' EXIT
  start_display "$work"
}
