#!/usr/bin/env bash
# bench/route-variants.sh [-j JOBS] DESIGN ...
# The router on designs unlike the ones it is tuned on: makes variants of
# every ASCII board database named on the command line and routes and
# checks them all with bench/route-boards.sh (release driver, the full
# rule check and copper-check against each unrouted variant). The
# variants, each a copy with only these header or rule lines changed:
#   q   the routing grid (and a set via grid) at 3/4, rounded down to even
#   t   the routing grid (and a set via grid) at 2/3, rounded down to even
#   w   the routing grid (and a set via grid) at 3/2, rounded down to even
#   s   every layer spacing at 13/10 and every via pad at 12/10
#   d   every layer spacing at 7/10 and every via pad at 8/10
#   n   "*OFFGRID NO"
#   v   a via grid of twice the routing grid
# Prints route-boards.sh's CSV lines (the boards are named NAME.VARIANT),
# then one line per variant:
# variant,boards,failed,connections,completion %,check findings,copper-check findings
# (completion over the variant's boards that routed, weighted by their
# connections)
# and exits 1 when any run failed or left a finding, else 0.
# -j JOBS routes that many boards at once (default 1).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=1
if [ "${1:-}" = "-j" ]; then
  jobs=$2
  shift 2
fi
if [ $# -eq 0 ]; then
  echo "usage: bench/route-variants.sh [-j JOBS] DESIGN ..." >&2
  exit 2
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/plv_route_variants.XXXXXX")
trap 'rm -rf "$work"' EXIT
variants="q t w s d n v"

# The design with its grids scaled by NUM/DEN (rounded down to even).
scale_grids() {
  awk -v num="$2" -v den="$3" '
    function even(v) { v = int(v * num / den); return v - v % 2 }
    /^\*GRID[ \t]/ { printf "*GRID            %d\r\n", even($2); next }
    /^\*VGRID[ \t]/ && $2 > 0 { printf "*VGRID           %d\r\n", even($2); next }
    { print }' "$1"
}

# The design with every layer's six spacings scaled by SNUM/SDEN and every
# via pad's sizes by VNUM/VDEN.
scale_rules() {
  awk -v snum="$2" -v sden="$3" -v vnum="$4" -v vden="$5" '
    { sub(/\r$/, "") }
    /^\*/ { via = /^\*VIA[ \t]/ }
    /^\*Layer[ \t]/ && / Space / {
      n = split($0, f, / Space +/); split(f[2], s, /[ \t]+/)
      line = f[1] " Space "
      for (i = 1; i <= 6; ++i) line = line " " int(s[i] * snum / sden)
      printf "%s %s\r\n", line, s[7]; next }
    via {
      while (match($0, /[WH]:[0-9]+/)) {
        printf "%s%s:%d", substr($0, 1, RSTART - 1), substr($0, RSTART, 1),
          int(substr($0, RSTART + 2, RLENGTH - 2) * vnum / vden)
        $0 = substr($0, RSTART + RLENGTH)
      }
      printf "%s\r\n", $0; next }
    { printf "%s\r\n", $0 }' "$1"
}

# The design with one header keyword's value replaced; a design without
# the keyword's line is refused (the variant would be the design itself).
set_header() {
  awk -v key="$2" -v value="$3" '
    $1 == key { printf "%-17s%s\r\n", key, value; found = 1; next }
    { print }
    END { if (!found) { printf "%s: no %s line\n", FILENAME, key > "/dev/stderr"; exit 1 } }' "$1"
}

inputs=()
for d in "$@"; do
  name=$(basename "$d")
  name=${name%.*}
  grid=$(awk '/^\*GRID[ \t]/ { print $2 + 0; exit }' "$d")
  if [ -z "$grid" ]; then
    echo "$d: no *GRID line" >&2
    exit 1
  fi
  for v in $variants; do
    out="$work/$name.$v.asc"
    case $v in
    q) scale_grids "$d" 3 4 ;;
    t) scale_grids "$d" 2 3 ;;
    w) scale_grids "$d" 3 2 ;;
    s) scale_rules "$d" 13 10 12 10 ;;
    d) scale_rules "$d" 7 10 8 10 ;;
    n) set_header "$d" '*OFFGRID' NO ;;
    v) set_header "$d" '*VGRID' $((grid * 2)) ;;
    esac > "$out"
    inputs+=("$out")
  done
done

"$root/bench/route-boards.sh" -j "$jobs" "${inputs[@]}" > "$work/boards.csv"
cat "$work/boards.csv"
echo
echo "variant,boards,failed,connections,completion %,check findings,copper-check findings"
awk -F, -v variants="$variants" '
  BEGIN { n = split(variants, v, " ") }
  $1 ~ /\.[a-z]\.asc$/ {
    k = substr($1, length($1) - 4, 1)
    ++boards[k]
    if ($4 !~ /^[0-9.]+$/) { ++failed[k]; next }
    conns[k] += $3; done[k] += $3 * $4; check[k] += $11; copper[k] += $12 }
  END {
    bad = 0
    for (i = 1; i <= n; ++i) {
      k = v[i]
      printf "%s,%d,%d,%d,%.1f,%d,%d\n", k, boards[k], failed[k], conns[k],
        conns[k] ? done[k] / conns[k] : 0, check[k], copper[k]
      if (failed[k] || check[k] || copper[k]) bad = 1
    }
    exit bad }' "$work/boards.csv"
