#!/usr/bin/env bash
# bench/gui/route-ratio.sh [BOARD.asc ...]
# Routing in the program against routing headless, on the same boards
# (by default two of ../shared/boards: clock_cb2 and
# kitspace_120-channel-test-board). Headless: `pelvane-run --route` of the
# native release build (-O2). In the program: the test build of pelvane.exe
# built -O2 (its own build tree, build/win64-bench), under Wine on the
# user's display or an Xvfb of its own, with the board window maximised in
# the frame as a person has it; a driver script chooses Auto > Start Sweep
# Router, waits for the run's end and reads the wall time and the
# process's user and kernel time from the choice of the command to the
# run's end (its beep), as the headless figure is the run alone. Prints
# one CSV line per board:
# board,connections,headless routed,headless s,program routed,program s,program cpu s,program kernel s,ratio
# where ratio is the program's wall time over the headless one (both
# route the same design with the same strategy; the routed counts show
# whether they did the same work). The machine's load average is printed
# first: quote ratios of an unloaded machine.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
jobs=${JOBS:-3}
boards=("$@")
if [ ${#boards[@]} -eq 0 ]; then
  # The shared boards beside the checkout (or beside a worktree's folder).
  shared=$root/../shared/boards
  [ -d "$shared" ] || shared=$root/../../shared/boards
  boards=("$shared/clock_cb2.asc" "$shared/kitspace_120-channel-test-board.asc")
fi
cmake --preset native-release >/dev/null || exit 1
cmake --build --preset native-release -j "$jobs" --target pelvane-run >&2 || exit 1
bench_dir=build/win64-bench
if [ ! -f "$bench_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$bench_dir" -G Ninja --toolchain "$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DPLV_TESTS=ON \
    >/dev/null || exit 1
fi
cmake --build "$bench_dir" -j "$jobs" --target pelvane-test >&2 || exit 1

xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { disp=$n; break; }
  done
  Xvfb ":$disp" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$disp"
  sleep 1
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/plv_gui_route.XXXXXX")
trap 'rm -rf "$work"; [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null' EXIT
winpath() { echo "Z:$(realpath "$1" | sed 's|/|\\|g')"; }
prefix=$bench_dir/wineprefix

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "board,connections,headless routed,headless s,program routed,program s,program cpu s,program kernel s,ratio"
status=0
for board in "${boards[@]}"; do
  name=$(basename "$board" .asc)
  dir="$work/$name"
  mkdir -p "$dir/headless" "$dir/program"
  cp "$board" "$dir/headless/board.asc"
  cp "$board" "$dir/program/board.asc"
  # Headless: the wall time around the whole run, and its own route time.
  start=$(date +%s.%N)
  build/native-release/tools/pelvane-run --route "$dir/headless/board.asc" "$dir/headless/out" \
    >"$dir/headless/run.txt" 2>&1
  end=$(date +%s.%N)
  headless_s=$(grep '^route time s ' "$dir/headless/run.txt" | awk '{print $4}')
  [ -n "$headless_s" ] || headless_s=$(echo "$end - $start" | bc)
  conns=$(grep '^route connections ' "$dir/headless/run.txt" | awk '{print $3}')
  headless_routed=$(grep '^route routed [0-9]' "$dir/headless/run.txt" | awk '{print $3}')
  # The program: the script routes once and ends without saving.
  cp "$bench_dir/tests/pelvane-test.exe" "$dir/program/" 2>/dev/null ||
    cp "$(find "$bench_dir" -name pelvane-test.exe | head -1)" "$dir/program/"
  cat >"$dir/program/route.txt" <<'SCRIPT'
wait idle 60
stopwatch start
menu "Auto" "Start Sweep Router"
wait task 60
wait run-finished 3600
stopwatch stop
dump table stats.txt
answer prompt discard
exit
SCRIPT
  cmake/wine-run.sh "$prefix" "$dir/program/pelvane-test.exe" \
    "--script=$(winpath "$dir/program/route.txt")" "$(winpath "$dir/program/board.asc")" \
    >"$dir/program/out.txt" 2>&1
  transcript="$dir/program/route.txt.transcript"
  line=$(grep -o 'stopwatch [0-9]* ms cpu [0-9]* ms kernel [0-9]* ms' "$transcript" 2>/dev/null | tail -1)
  if [ -z "$line" ]; then
    echo "$name,$conns,$headless_routed,$headless_s,failed,,,,"
    status=1
    continue
  fi
  program_s=$(echo "$line" | awk '{printf "%.1f", $2 / 1000}')
  program_cpu=$(echo "$line" | awk '{printf "%.1f", $5 / 1000}')
  program_kernel=$(echo "$line" | awk '{printf "%.1f", $8 / 1000}')
  program_routed=$(awk -F'\t' '$1 == "Routed" {print $2}' "$dir/program/stats.txt" 2>/dev/null)
  ratio=$(awk -v p="$program_s" -v h="$headless_s" 'BEGIN { if (h > 0) printf "%.2f", p / h; else print "-" }')
  echo "$name,$conns,$headless_routed,$headless_s,${program_routed:-?},$program_s,$program_cpu,$program_kernel,$ratio"
done
exit $status
