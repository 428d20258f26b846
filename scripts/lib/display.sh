# A virtual X display for Wine, started and stopped by the scripts.

# The screen is as large as those that are set to 200 %: the window at 192
# DPI, twice its size at 96, fits on it with room to grow.
start_virtual_display() {
  local numberFile
  numberFile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp 3>"$numberFile" >/dev/null 2>&1 &
  XVFB_PID=$!
  local tries=0
  while [ ! -s "$numberFile" ]; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && die "Xvfb did not start"
    kill -0 "$XVFB_PID" 2>/dev/null || die "Xvfb did not start"
    sleep 0.1
  done
  export DISPLAY=":$(head -n 1 "$numberFile")"
  rm -f "$numberFile"
}

stop_virtual_display() {
  [ -n "${XVFB_PID:-}" ] || return 0
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=
}
