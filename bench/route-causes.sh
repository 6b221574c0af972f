#!/usr/bin/env bash
# bench/route-causes.sh [-j JOBS] BOARD ...
# Why connections stay unrouted: routes every design named on the command
# line with the release driver (preset native-release), each with
# `pelvane-run --route --causes` in a process of its own, and groups the
# connections left incomplete by the cause the router noted for each (what
# its last attempt met: an end without a seed, the wavefront running out,
# the step budget, a failed installation and which step of it failed, a
# rip-up, or that no attempt reached it). The driver's trace of the
# connections is not needed: the causes are kept whether or not a run
# traces, so the routing is the same as without --causes.
# Prints one CSV line per board:
# board,connections,routed,incomplete,skipped windows,rank table full,causes
# where "skipped windows" counts the activity log's "Skipped window due to
# overload" lines, "rank table full" the connections the log says a full
# rank table left out of a pass, and causes lists "CAUSE COUNT" pairs,
# largest first, separated by "; " (a run that fails shows
# "failed (exit N)" as its routed figure). Then the causes over all
# boards, one "CAUSE COUNT BOARDS" line each, largest first, and a totals
# line. -j JOBS routes that many boards at once (default 1); the lines
# keep the order of the command line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=1
if [ "${1:-}" = "-j" ]; then
  jobs=$2
  shift 2
fi
designs=()
for d in "$@"; do designs+=("$(realpath "$d")"); done
work=$(mktemp -d "${TMPDIR:-/tmp}/plv_route_causes.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$root"
cmake --preset native-release >/dev/null
cmake --build --preset native-release --target pelvane-run >&2
bin=$root/build/native-release/tools

# The figure after a label in the driver's output ("" when missing).
figure() { sed -n "s/^$1 //p" "$2" | tail -1; }

# One board: its line into its own file, its causes ("BOARD CAUSE") into
# another.
board() {
  local i=$1 design=$2 dir="$work/$1" status=0 name
  name=$(basename "$design")
  mkdir -p "$dir"
  "$bin/pelvane-run" --route --causes "$design" "$dir/out" > "$dir/out.txt" 2>&1 || status=$?
  sed -n 's/^incomplete conn .* cause \([^ ]*\)$/\1/p' "$dir/out.txt" |
    awk -v b="$name" '{ print b, $1 }' > "$dir/causes"
  local routed skipped full causes
  routed=$(figure 'route routed' "$dir/out.txt")
  [ "$status" -eq 0 ] || routed="failed (exit $status)"
  skipped=$(grep -c 'Skipped window due to overload' "$dir/out.txt" || true)
  full=$(sed -n 's/.*Rank table full: \([0-9]*\) connections.*/\1/p' "$dir/out.txt" |
    awk '{ n += $1 } END { print n + 0 }')
  causes=$(awk '{ n[$2]++ } END { for (c in n) print n[c], c }' "$dir/causes" | sort -k1,1nr -k2 |
    awk '{ printf "%s%s %d", (NR > 1 ? "; " : ""), $2, $1 }')
  printf '%s,%s,%s,%s,%s,%s,%s\n' "$name" "$(figure 'route connections' "$dir/out.txt")" \
    "$routed" "$(wc -l < "$dir/causes" | tr -d ' ')" "$skipped" "$full" "$causes" > "$dir/line"
}

echo "board,connections,routed,incomplete,skipped windows,rank table full,causes"
i=0
for d in "${designs[@]}"; do
  i=$((i + 1))
  board "$i" "$d" &
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
done
wait
: > "$work/all.csv"
: > "$work/all.causes"
for n in $(seq 1 "$i"); do
  cat "$work/$n/line"
  cat "$work/$n/line" >> "$work/all.csv"
  cat "$work/$n/causes" >> "$work/all.causes"
done

echo
echo "cause,incomplete connections,boards"
awk '{ n[$2]++; if (!seen[$2 SUBSEP $1]++) b[$2]++ } END { for (c in n) print c "," n[c] "," b[c] }' \
  "$work/all.causes" | sort -t, -k2,2nr -k1,1
awk -F, '{ c += $2; if ($3 ~ /^[0-9]+$/) r += $3; else f++; u += $4; s += $5; k += $6; n++ }
  END { printf "totals: boards %d, failed %d, connections %d, routed %d, incomplete %d, skipped windows %d, rank table full %d\n",
        n, f, c, r, u, s, k }' "$work/all.csv"
