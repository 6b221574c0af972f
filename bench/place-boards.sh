#!/usr/bin/env bash
# bench/place-boards.sh [-j JOBS] [-n] [-B TOOLS] [DESIGN ...]
# The placement benchmark on real boards: builds the release driver and
# copper-check (preset native-release), then for every design named (all
# of ../shared/boards/*.asc without names) places it with
# `pelvane-run --place`: once from its own (the designer's) placement with
# seed 1, and three times from a scattered start (every component line of
# the file moved to a random point of the middle of the header's box,
# seeds 1-3, the placement run with the same seed). Each placed board and the designer's
# own board are then routed with `pelvane-run --route`, and each routed
# board is checked by copper-check (its short lines are counted). -n
# leaves the routing and checking out.
# Prints one CSV line per run:
# board,start,score,wire mm,pad overlaps,outside,lowest,final,passes raised,seconds,completion %,routed,connections,length mm,vias,shorts
# (start "human" is the designer's placement, measured and routed as it
# is: its score is the job's score before, its seconds 0), then per board
# the medians over the scattered starts beside the designer's figures, and
# the totals: boards whose scattered runs left pad overlaps, parts outside
# or shorts, the median ratio of spanning-tree wire to the designer's, the
# routed completion of the scattered placements against the designer's,
# and runs whose final score lies above the lowest they reached.
# -j JOBS runs that many boards at once (default 2; the times are then
# those of a loaded machine). -B TOOLS takes pelvane-run and copper-check
# from that directory as they are (nothing is built), so a second build
# can be measured beside the first while the tree is being changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/plv_place_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
jobs=2
route=1
tools=
while [ $# -gt 0 ]; do
  case "$1" in
    -j) jobs=$2; shift 2 ;;
    -n) route=0; shift ;;
    -B) tools=$(realpath "$2"); shift 2 ;;
    *) break ;;
  esac
done
designs=()
for d in "$@"; do designs+=("$(realpath "$d")"); done
if [ ${#designs[@]} -eq 0 ]; then
  # ../shared/boards beside the project root (one level further up from a
  # worktree of it).
  boards="$root/../shared/boards"
  [ -d "$boards" ] || boards="$root/../../shared/boards"
  for d in "$boards"/*.asc; do designs+=("$(realpath "$d")"); done
fi
cd "$root"
if [ -n "$tools" ]; then
  bin=$tools
else
  cmake --preset native-release >/dev/null
  cmake --build --preset native-release --target pelvane-run copper-check >&2
  bin=build/native-release/tools
fi

# The figure after a label in the driver's output ("" when missing).
figure() { sed -n "s/^$1 //p" "$2" | tail -1; }
# Field N (1-based) of a figure.
field() { figure "$1" "$2" | awk -v n="$3" '{ print $n }'; }

# Moves every component line of the ASCII design to a random point of the
# middle half of the header's box (so that no part reaches past the box).
scatter() {
  awk -v seed="$2" 'BEGIN { srand(seed) }
    /^\*CENTER/ { cx = $2; cy = $3 } /^\*WIDTH/ { w = $2 } /^\*HEIGHT/ { h = $2 }
    /^\*COMP/ { x = int(cx - w / 4 + rand() * w / 2); y = int(cy - h / 4 + rand() * h / 2)
                sub(/\[-?[0-9]+, *-?[0-9]+\]/, "[" x ", " y "]") }
    { print }' "$1" > "$3"
}

# Routes a design and checks it: "completion,routed,connections,length,vias,shorts".
route_check() {
  local input=$1 out=$2 status=0
  if [ "$route" -eq 0 ]; then echo ",,,,,"; return; fi
  "$bin/pelvane-run" --route "$input" "$out" > "$out.txt" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then echo "failed (exit $status),,,,,"; return; fi
  local shorts
  shorts=$({ "$bin/copper-check" "$out.ZID" 2>&1 || true; } | grep -c '^short ' || true)
  printf '%s,%s,%s,%s,%s,%s\n' "$(figure 'route completion %' "$out.txt")" \
    "$(figure 'route routed' "$out.txt")" "$(figure 'route connections' "$out.txt")" \
    "$(figure 'route length mm' "$out.txt")" "$(figure 'route vias' "$out.txt")" "$shorts"
}

# One placement run: its CSV line.
place_one() {
  local name=$1 input=$2 start=$3 seed=$4 out=$5 status=0
  "$bin/pelvane-run" --place --seed "$seed" "$input" "$out" > "$out.txt" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "$name,$start,failed (exit $status),,,,,,,,,,,,,"
    return
  fi
  local t="$out.txt"
  printf '%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s\n' "$name" "$start" \
    "$(field 'place score after' "$t" 4)" "$(field 'place wire mm' "$t" 2)" \
    "$(field 'place pad overlaps' "$t" 2)" "$(field 'place outside' "$t" 2)" \
    "$(field 'place lowest' "$t" 1)" "$(field 'place lowest' "$t" 3)" \
    "$(field 'place passes' "$t" 6)" "$(figure 'place time s' "$t")" \
    "$(route_check "$out.ZID" "$out.r")"
}

board_one() {
  local d=$1 slot=$2 name
  name=$(basename "$d" .asc)
  local dir="$work/$name"
  mkdir -p "$dir"
  {
    # The designer's placement: the figures before of the own-start run.
    place_one "$name" "$d" own 1 "$dir/own"
    local t="$dir/own.txt"
    printf '%s,human,%s,%s,%s,%s,,,,0,%s\n' "$name" "$(field 'place score before' "$t" 4)" \
      "$(field 'place wire mm' "$t" 1)" "$(field 'place pad overlaps' "$t" 1)" \
      "$(field 'place outside' "$t" 1)" "$(route_check "$d" "$dir/human.r")"
    for seed in 1 2 3; do
      scatter "$d" "$seed" "$dir/scatter$seed.asc"
      place_one "$name" "$dir/scatter$seed.asc" "scatter$seed" "$seed" "$dir/s$seed"
    done
  } > "$slot.csv"
  rm -rf "$dir"
}

echo "board,start,score,wire mm,pad overlaps,outside,lowest,final,passes raised,seconds,completion %,routed,connections,length mm,vias,shorts"
# The boards run in the background, at most $jobs at once; their lines
# are printed in the order of the boards once all have ended.
n=0
for d in "${designs[@]}"; do
  n=$((n + 1))
  board_one "$d" "$work/slot.$n" &
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
done
wait
for ((k = 1; k <= n; k++)); do cat "$work/slot.$k.csv"; done | tee "$work/all.csv"

echo
echo "board,human wire mm,median wire mm,wire ratio,human score,median score,human completion %,completion % (scattered),human length mm,median length mm,human vias,median vias"
awk -F, '
  function median(a, n,   i, j, t) {
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
  $3 ~ /^failed/ { failed++; next }
  $2 == "human" { hw[$1] = $4; hs[$1] = $3; hc[$1] = $11; hr[$1] = $12; hn[$1] = $13; hl[$1] = $14; hv[$1] = $15
                  if (!($1 in seen)) { seen[$1] = 1; order[++boards] = $1 } next }
  $2 ~ /^scatter/ { k = ++sn[$1]; sw[$1, k] = $4; ss[$1, k] = $3; sl[$1, k] = $14; sv[$1, k] = $15
                    sr[$1] += $12; sc[$1] += $13
                    if ($5 > 0) overl++; if ($6 > 0) outs++; if ($16 > 0) shorts++
                    runs++; if ($8 > $7) above++ }
  $2 == "own" { if ($8 > $7) above++; runs++ }
  END {
    for (b = 1; b <= boards; b++) {
      n = order[b]; m = sn[n]; if (!m) continue
      for (k = 1; k <= m; k++) { w[k] = sw[n, k]; s[k] = ss[n, k]; l[k] = sl[n, k]; v[k] = sv[n, k] }
      mw = median(w, m); ms = median(s, m); ml = median(l, m); mv = median(v, m)
      ratio = hw[n] > 0 ? mw / hw[n] : 0; ratios[b] = ratio
      comp = sc[n] > 0 ? 100 * sr[n] / sc[n] : 0
      printf "%s,%s,%.1f,%.2f,%s,%s,%s,%.1f,%s,%.1f,%s,%.0f\n", n, hw[n], mw, ratio, hs[n], ms, hc[n], comp, hl[n], ml, hv[n], mv
      if (hn[n] > 0) { hR += 3 * hr[n]; hC += 3 * hn[n] } sR += sr[n]; sC += sc[n]
    }
    printf "\ntotals: boards %d, placement runs %d, failed %d; scattered runs with pad overlaps %d, with parts outside %d, with routed shorts %d; runs ending above their lowest score %d\n", boards, runs, failed, overl, outs, shorts, above
    printf "median wire ratio to the designer (over boards) %.2f\n", median(ratios, boards)
    if (hC > 0 && sC > 0)
      printf "routed completion: scattered %.1f %%, designer %.1f %%, ratio %.3f\n", 100 * sR / sC, 100 * hR / hC, (sR / sC) / (hR / hC)
  }' "$work/all.csv"
