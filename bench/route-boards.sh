#!/usr/bin/env bash
# bench/route-boards.sh [-j JOBS] [DESIGN ...]
# The routing benchmark: builds the release driver, the board generator
# and copper-check (preset native-release, -O2; never the sanitizer
# build), generates two-layer boards of about 16, 32, 64, 128 and 256
# components (fixed seeds, default strategies; from 64 components on a
# board is larger than one routing window) and the rows boards of about
# 1,000, 2,000 and 5,000 connections (rows of DIPs and two-pin SMD parts,
# fixed seed), and routes each, then every design file named on the
# command line, each with `pelvane-run --route` in a process of its own so
# that the peak memory is that board's. Each routed board is then checked
# twice against its unrouted design: by the full rule check
# (`pelvane-run --check`; "check findings" sums, per marker type, the
# markers the routed board has beyond the unrouted one) and by copper-check
# ("copper-check findings": its short and clearance lines that the
# unrouted design does not give). Prints one CSV line per board:
# board,components,connections,completion %,vias,length mm,seconds,cpu s,peak memory KB,wavefront steps,attempts,check findings,copper-check findings
# (vias count holes: a via point of a net once; seconds: the routing's wall
# time; cpu s: the user and system time of the whole routing process, the
# figure to compare on a loaded machine)
# (a run that fails shows "failed (exit N)" as its completion), then the
# totals, the routing time per connection on the rows boards, and for each routed board listed in ../shared/boards/peer.tsv
# its time (wall and processor) against the mature router's (peer_s), with
# the sums over the two-layer boards the peer routed (peer_status ok).
# --phases prints, after the totals, a table of the run's phases (the
# sweeps and closing rounds in the order the runs went through them; the
# n-th phase of each board's run counted together): boards, connections
# routed, wall and processor seconds, summed over the routed design files
# named on the command line.
# --keep DIR keeps each board's driver output (its log lines, sweep lines
# and figures) as DIR/BOARD.txt, the routed design as DIR/BOARD.ZID and its
# rule check and copper-check outputs as DIR/BOARD.chk.txt and DIR/BOARD.cc.txt.
# -j JOBS routes and checks that many boards at once (default 1; the times
# and peak memories are then those of a loaded machine); the lines keep
# their order.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/plv_route_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
jobs=1
keep=""
phases=0
while [ $# -gt 0 ]; do
  case "$1" in
    -j) jobs=$2; shift 2 ;;
    --phases) phases=1; shift ;;
    --keep) keep=$(mkdir -p "$2" && cd "$2" && pwd); shift 2 ;;
    *) break ;;
  esac
done
designs=()
for d in "$@"; do designs+=("$(realpath "$d")"); done
cd "$root"
cmake --preset native-release >/dev/null
cmake --build --preset native-release --target pelvane-run pelvane-routegen copper-check >&2
bin=build/native-release/tools
peer="$root/../shared/boards/peer.tsv"
# (From a worktree of its own, the peer table beside the design files.)
[ -f "$peer" ] || [ ${#designs[@]} -eq 0 ] || peer="$(dirname "${designs[0]}")/peer.tsv"
results="$work/results.csv"
: > "$results"

# The figure after a label in the driver's output ("" when missing).
figure() { sed -n "s/^$1 //p" "$2" | tail -1; }

# "TYPE COUNT" per marker type of a driver's --check output.
check_types() { sed -n 's/^check type \([0-9]*\) \([0-9]*\) .*/\1 \2/p' "$1"; }

# The markers of the routed check beyond the unrouted one, summed over the
# types ("" when a check did not run).
check_findings() {
  local routed=$1 unrouted=$2
  grep -q '^check markers' "$routed" && grep -q '^check markers' "$unrouted" || return 0
  # (FILENAME, not NR == FNR: an unrouted design with no markers gives an
  # empty first file.)
  awk 'FILENAME == ARGV[1] { before[$1] = $2; next } { d = $2 - before[$1]; if (d > 0) n += d }
       END { print n + 0 }' <(check_types "$unrouted") <(check_types "$routed")
}

# copper-check's short and clearance lines (shorts, clearances, obstacles)
# of a design, sorted; its whole output goes to the file named second.
copper_lines() {
  local status=0
  "$bin/copper-check" "$1" > "$2" 2>&1 || status=$?
  [ "$status" -le 1 ] || return 1
  grep -E '^(short|clearance|obstacle) ' "$2" | sort || true
}

# Routes and checks one board; its printed line goes to slot file $3.out,
# its results line to $3.csv.
route_one() {
  local name=$1 input=$2 slot=$3 out="$work/$1"
  local status=0
  /usr/bin/time -f '%U %S' -o "$out.time" \
    "$bin/pelvane-run" --route "$input" "$out" > "$out.txt" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "$name: pelvane-run exited $status" >&2
    printf '%s,,,failed (exit %s),,,,,,,,,\n' "$name" "$status" | tee "$slot.csv" > "$slot.out"
    return
  fi
  # The full rule check of the routed board and of the unrouted design.
  local checked="" copper=""
  "$bin/pelvane-run" --check "$out.ZID" "$out.chk" > "$out.chk.txt" 2>&1 || true
  "$bin/pelvane-run" --check "$input" "$out.chk0" > "$out.chk0.txt" 2>&1 || true
  checked=$(check_findings "$out.chk.txt" "$out.chk0.txt")
  # copper-check's findings the unrouted design does not have.
  if copper_lines "$out.ZID" "$out.cc.txt" > "$out.cc.after" &&
     copper_lines "$input" "$out.cc0.txt" > "$out.cc.before"; then
    copper=$(comm -23 "$out.cc.after" "$out.cc.before" | wc -l | tr -d ' ')
  fi
  if [ -n "$keep" ]; then
    cp "$out.txt" "$keep/$name.txt"
    for ext in ZID chk.txt cc.txt; do [ ! -f "$out.$ext" ] || cp "$out.$ext" "$keep/$name.$ext"; done
  fi
  # The phases: "BOARD POSITION SWEEP NAME ROUTED SECONDS CPU" per sweep line.
  awk -v b="$name" '/^sweep time / { t[$3] = $6; c[$3] = $9; next }
    /^sweep [0-9]+ .* routed -?[0-9]+ attempts [0-9]+$/ {
      n++; name = $3; for (i = 4; i <= NF - 4; i++) name = name "_" $i
      sw[n] = $2; nm[n] = name; r[n] = $(NF - 2) }
    END { for (i = 1; i <= n; i++) print b, i, sw[i], nm[i], r[i], t[i] + 0, c[i] + 0 }' \
    "$out.txt" > "$slot.phases"
  local line
  local cpu
  cpu=$(awk 'END { printf "%.2f", $1 + $2 }' "$out.time")
  line=$(printf '%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s' "$name" \
    "$(figure components "$out.txt")" "$(figure 'route connections' "$out.txt")" \
    "$(figure 'route completion %' "$out.txt")" "$(figure 'route via holes' "$out.txt")" \
    "$(figure 'route length mm' "$out.txt")" "$(figure 'route time s' "$out.txt")" "$cpu" \
    "$(figure 'route peak memory KB' "$out.txt")" \
    "$(figure 'route wavefront steps' "$out.txt")" "$(figure 'route attempts' "$out.txt")" \
    "$checked" "$copper")
  echo "$line" > "$slot.out"
  # The totals count the routed connections themselves, not the rounded
  # percentages.
  echo "$line,$(figure 'route routed' "$out.txt")" > "$slot.csv"
}

# Runs route_one in the background, at most $jobs at once; `flush` prints
# the finished slots in order and adds them to the results.
slots=0
printed=0
flush() {
  local n
  for ((n = printed + 1; n <= slots; n++)); do
    [ -f "$work/slot.$n.done" ] || break
    cat "$work/slot.$n.out"
    cat "$work/slot.$n.csv" >> "$results"
    [ ! -f "$work/slot.$n.phases" ] || cat "$work/slot.$n.phases" >> "$work/phases"
    printed=$n
  done
}
route() {
  slots=$((slots + 1))
  local slot="$work/slot.$slots"
  { route_one "$1" "$2" "$slot"; : > "$slot.done"; } &
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  flush
}

echo "board,components,connections,completion %,vias,length mm,seconds,cpu s,peak memory KB,wavefront steps,attempts,check findings,copper-check findings"
for n in 16 32 64 128 256; do
  "$bin/pelvane-routegen" "$n" 3 "$work/gen$n" >/dev/null
  route "gen$n" "$work/gen$n.ASC"
done
# Rows boards of about 1,000, 2,000 and 5,000 connections.
for n in 640 1260 3136; do
  "$bin/pelvane-routegen" --rows "$n" 3 "$work/rows$n" >/dev/null
  route "rows$n" "$work/rows$n.ASC"
done
for d in "${designs[@]}"; do
  route "$(basename "$d")" "$d"
done
wait
flush

# The totals: completion over all connections, the largest peak memory.
echo
awk -F, '$4 !~ /^failed/ && $3 != "" {
    c += $3; r += $14; v += $5; l += $6; s += $7; u += $8; w += $10; a += $11; k += $12; cc += $13
    if ($9 > m) m = $9; n++ }
  $4 ~ /^failed/ { f++ }
  END {
    printf "totals: boards %d, failed %d, connections %d, routed %d, completion %% %.1f, vias %d, length mm %.1f, seconds %.3f, cpu s %.2f, largest peak memory KB %d, wavefront steps %.0f, attempts %d, check findings %d, copper-check findings %d\n",
      n, f, c, r, c ? int(1000 * r / c) / 10 : 100, v, l, s, u, m, w, a, k, cc }' "$results"

# The growth of the cost: routing time per connection on the rows boards.
awk -F, '$1 ~ /^rows/ && $4 !~ /^failed/ && $3 > 0 {
    t = 1000 * $7 / $3; line = line sprintf(" %s %.3f", $1, t)
    if (!first) first = t; last = t }
  END { if (line != "") printf "ms per connection on the rows boards:%s; largest against smallest board %.2f\n",
        line, first ? last / first : 0 }' "$results"

# The phase table: per position in the run, over the design files.
if [ "$phases" = 1 ] && [ -s "$work/phases" ]; then
  echo
  echo "phase,sweep,name,boards,routed,seconds,cpu s"
  awk -v OFS=, '$1 !~ /^(gen|rows)[0-9]+$/ {
      k = $2; if (!(k in n)) keys[++m] = k
      n[k]++; r[k] += $5; t[k] += $6; c[k] += $7
      if (sw[k] == "") { sw[k] = $3; nm[k] = $4 } else if (sw[k] != $3 || nm[k] != $4) { sw[k] = "*"; nm[k] = "*" }
      tt += $6; tc += $7; tr += $5 }
    END { for (i = 1; i <= m; i++) { k = keys[i]; printf "%d,%s,%s,%d,%d,%.3f,%.3f\n", k, sw[k], nm[k], n[k], r[k], t[k], c[k] }
          printf "all,,,,%d,%.3f,%.3f\n", tr, tt, tc }' "$work/phases"
fi

# Each routed board of peer.tsv against the mature router's time.
if [ -f "$peer" ]; then
  echo
  echo "board,layers,peer_status,seconds,cpu s,peer_s,ratio"
  awk -F'\t' -v OFS=, 'NR == FNR { if (FNR > 1) { layers[$1] = $2; st[$1] = $3; ps[$1] = $7 } next }
    { split($0, f, ","); b = f[1]; sub(/\.[Aa][Ss][Cc]$/, "", b)
      if (!(b in st) || f[4] ~ /^failed/) next
      ratio = (ps[b] != "-" && ps[b] > 0) ? sprintf("%.2f", f[7] / ps[b]) : "-"
      print b, layers[b], st[b], f[7], f[8], ps[b], ratio
      if (layers[b] == 2 && st[b] == "ok") { n++; s += f[7]; c += f[8]; p += ps[b] } }
    END { if (n) printf "two-layer boards the peer routed (peer_status ok): %d, seconds %.3f, cpu s %.2f, peer_s %.2f, ratio %.2f (cpu %.2f)\n", n, s, c, p, s / p, c / p }' \
    "$peer" "$results"
fi
