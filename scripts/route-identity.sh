#!/usr/bin/env bash
# scripts/route-identity.sh [-j JOBS] OUTDIR BINARY [DESIGN ...]
# Routes every design with BINARY (`--route --causes`) into OUTDIR, keeping
# per design its printed output (the run time, peak memory and output paths
# left out, the seconds of the sweep lines blanked) and the written .ZID
# and .ASC. Run it once with the reference driver and once with the changed
# one, then compare the two folders with `diff -r`: a change meant to leave
# the routing as it is must leave all three files of every design
# byte-identical.
set -euo pipefail
jobs=1
if [ "${1:-}" = "-j" ]; then
  jobs=$2
  shift 2
fi
out=$(realpath -m "$1")
bin=$(realpath "$2")
shift 2
mkdir -p "$out"
one() {
  local bin=$1 out=$2 design=$3
  local name
  name=$(basename "$design" .asc)
  local tmp
  tmp=$(mktemp -d "${TMPDIR:-/tmp}/plv_ident.XXXXXX")
  local rc=0
  "$bin" --route --causes "$design" "$tmp/$name" > "$tmp/out.txt" 2> "$tmp/err.txt" || rc=$?
  {
    grep -v -e '^route time s ' -e '^route peak memory KB ' -e "^$tmp/" "$tmp/out.txt" |
      sed 's/ in [0-9]* seconds\.$/ in N seconds./' || true
    echo "exit $rc"
  } > "$out/$name.txt"
  cp "$tmp/$name.ZID" "$out/$name.ZID" 2>/dev/null || : > "$out/$name.ZID.missing"
  cp "$tmp/$name.ASC" "$out/$name.ASC" 2>/dev/null || : > "$out/$name.ASC.missing"
  rm -rf "$tmp"
}
export -f one
printf '%s\n' "$@" | xargs -P "$jobs" -I{} bash -c 'one "$0" "$1" "$2"' "$bin" "$out" {}
echo "routed $# designs into $out"
