#!/usr/bin/env bash
# A private X server for the GUI tests.
#   start DIR  runs Xvfb on a free display number and writes the number into DIR/display
#   stop DIR   ends the server that start made
set -euo pipefail
command=${1:?start or stop}
dir=${2:?folder}

stop() {
  if [ -f "$dir/pid" ]; then
    kill "$(cat "$dir/pid")" 2>/dev/null || true
    rm -f "$dir/pid"
  fi
  rm -f "$dir/display"
}

case "$command" in
  start)
    mkdir -p "$dir"
    stop
    # The pointer rests at the screen's centre, clear of the windows the tests open at
    # (20, 20), so that no tool tip covers their screenshots.
    # A session of its own and no inherited output, so that the test runner does not
    # wait for the server to end.
    setsid Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$dir/display" </dev/null >"$dir/xvfb.log" 2>&1 &
    echo $! >"$dir/pid"
    for _ in $(seq 100); do
      [ -s "$dir/display" ] && break
      sleep 0.1
    done
    if [ ! -s "$dir/display" ]; then
      cat "$dir/xvfb.log" >&2
      echo "Xvfb did not start" >&2
      exit 1
    fi
    echo "Xvfb on :$(cat "$dir/display")"
    ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
