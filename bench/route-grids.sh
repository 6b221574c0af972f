#!/usr/bin/env bash
# bench/route-grids.sh [-j JOBS] DESIGN ...
# The grid benchmark: routes every ASCII board database named on the
# command line twice with the release driver (preset native-release), once
# at its own routing grid (`*GRID` in the file) and once at half of it (a
# copy whose `*GRID`, and `*VGRID` when it is set, are halved; nothing else
# changes), each with `pelvane-run --route` in a process of its own.
# A finer grid must never route a board worse, so a board whose half-grid
# run completes fewer connections than its own grid is marked "LOWER".
# Prints one CSV line per board:
# board,grid,connections,routed,completion %,vias,seconds,half grid,routed,completion %,vias,seconds,verdict
# (a run that fails shows "failed (exit N)" as its completion), then the
# totals of both runs and the number of boards the half grid routes lower.
# -j JOBS routes that many boards at once (default 1); the lines keep the
# order of the command line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=1
if [ "${1:-}" = "-j" ]; then
  jobs=$2
  shift 2
fi
designs=()
for d in "$@"; do designs+=("$(realpath "$d")"); done
work=$(mktemp -d "${TMPDIR:-/tmp}/plv_grid_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$root"
cmake --preset native-release >/dev/null
cmake --build --preset native-release --target pelvane-run >&2
bin=$root/build/native-release/tools

# The figure after a label in the driver's output ("" when missing).
figure() { sed -n "s/^$1 //p" "$2" | tail -1; }

# The design with its routing grid (and a set via grid) halved.
half_grid() {
  awk '/^\*GRID[ \t]/ { printf "*GRID            %d\r\n", $2 / 2; next }
       /^\*VGRID[ \t]/ && $2 > 0 { printf "*VGRID           %d\r\n", $2 / 2; next }
       { print }' "$1"
}

# routed,completion %,vias,seconds of one run.
route() {
  local input=$1 out=$2 status=0
  "$bin/pelvane-run" --route "$input" "$out" > "$out.txt" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    printf ',failed (exit %s),,' "$status"
    return
  fi
  printf '%s,%s,%s,%s' "$(figure 'route routed' "$out.txt")" \
    "$(figure 'route completion %' "$out.txt")" "$(figure 'route vias' "$out.txt")" \
    "$(figure 'route time s' "$out.txt")"
}

# One board: both runs and the verdict, into its own line file.
board() {
  local i=$1 design=$2
  local name dir grid conns one half verdict
  name=$(basename "$design")
  dir="$work/$i"
  mkdir -p "$dir"
  grid=$(awk '/^\*GRID[ \t]/ { print $2 + 0; exit }' "$design")
  half_grid "$design" > "$dir/half.asc"
  one=$(route "$design" "$dir/one")
  half=$(route "$dir/half.asc" "$dir/half")
  conns=$(figure 'route connections' "$dir/one.txt")
  verdict=same
  local r1=${one%%,*} r2=${half%%,*}
  if [ -z "$r1" ] || [ -z "$r2" ]; then
    verdict=failed
  elif [ "$r2" -lt "$r1" ]; then
    verdict=LOWER
  elif [ "$r2" -gt "$r1" ]; then
    verdict=higher
  fi
  printf '%s,%s,%s,%s,%s,%s,%s\n' "$name" "$grid" "$conns" "$one" "$((grid / 2))" "$half" \
    "$verdict" > "$dir/line"
}

echo "board,grid,connections,routed,completion %,vias,seconds,half grid,routed,completion %,vias,seconds,verdict"
i=0
for d in "${designs[@]}"; do
  i=$((i + 1))
  board "$i" "$d" &
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
done
wait
: > "$work/all.csv"
for n in $(seq 1 "$i"); do
  cat "$work/$n/line"
  cat "$work/$n/line" >> "$work/all.csv"
done

echo
awk -F, '{ c += $3; r1 += $4; v1 += $6; s1 += $7; r2 += $9; v2 += $11; s2 += $12
           if ($13 == "LOWER") lower++; if ($13 == "higher") higher++; n++ }
  END { printf "totals: boards %d, connections %d; own grid: routed %d (%.1f %%), vias %d, seconds %.3f; half grid: routed %d (%.1f %%), vias %d, seconds %.3f; half grid lower on %d boards, higher on %d\n",
        n, c, r1, c ? 100 * r1 / c : 100, v1, s1, r2, c ? 100 * r2 / c : 100, v2, s2, lower, higher }' \
  "$work/all.csv"
