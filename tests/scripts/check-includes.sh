#!/usr/bin/env bash
# scripts/check-includes on small trees: a clean one passes; each fault fails
# and names every include or folder at fault.
#   tests/scripts/check-includes.sh SCRIPT
set -uo pipefail
check="${1:?usage: check-includes.sh SCRIPT}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# A tree with the folders low < mid < high; then each case's files.
tree() {
  local root="$work/$1"
  mkdir -p "$root/game/low" "$root/game/mid/deep" "$root/game/high"
  cat >"$root/game/README.md" <<'MD'
# game/
Folders before a later one: `high` in prose is not an item.

## Order

1. `low` — the bottom.
2. `mid` — the middle.
3. `high` — the top.

## Other
1. `stray` — not part of the order.
MD
  printf '#include "game/low/A.h"\n#include <vector>\n' >"$root/game/mid/M.cpp"
  printf '#include "game/mid/M.h"\n#include "game/low/A.h"\n#include "game/high/H.h"\n' >"$root/game/high/H.cpp"
  # A commented-out include is not an include.
  printf '// #include "game/high/H.h"\n#include "engine/core/Log.h"\n' >"$root/game/low/A.h"
  echo "$root"
}

# case name | expected exit | lines the output must hold (;-separated) | lines it must not hold
run() {
  local name="$1" root="$2" want="$3" must="$4" mustnot="$5" out code
  out="$("$check" "$root" 2>&1)"
  code=$?
  local ok=1
  [ "$code" = "$want" ] || ok=0
  IFS=';' read -ra lines <<<"$must"
  for l in "${lines[@]}"; do [ -z "$l" ] || grep -qF -- "$l" <<<"$out" || ok=0; done
  IFS=';' read -ra lines <<<"$mustnot"
  for l in "${lines[@]}"; do [ -z "$l" ] || ! grep -qF -- "$l" <<<"$out" || ok=0; done
  if [ "$ok" = 1 ]; then
    echo "ok: $name"
  else
    echo "FAILED: $name (exit $code, wanted $want)"
    echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  fi
}

clean="$(tree clean)"
run "a tree that follows the order passes" "$clean" 0 "4 includes in game/ follow the order (low < mid < high)" ""

up="$(tree up)"
printf '#include "game/low/B.h"\n#include "game/high/H.h"\n' >"$up/game/mid/deep/D.h"
run "one upward include fails naming it" "$up" 1 \
  'game/mid/deep/D.h:2: #include "game/high/H.h": mid includes high, which comes after it;1 of 6 includes' \
  "game/mid/deep/D.h:1"

many="$(tree many)"
printf '#include "game/mid/M.h"\n' >"$many/game/low/A.cpp"
printf '#include <game/high/H.h>\n' >"$many/game/mid/M.h"
run "every upward include is listed, in either include form" "$many" 1 \
  'game/low/A.cpp:1: #include "game/mid/M.h": low includes mid;game/mid/M.h:1: #include <game/high/H.h>: mid includes high;2 of 6 includes' ""

stray="$(tree stray)"
mkdir -p "$stray/game/stray"
printf '#include "game/low/A.h"\n' >"$stray/game/stray/S.cpp"
printf '#include "game/stray/S.h"\n' >"$stray/game/high/T.cpp"
run "a folder outside the order fails, and so does an include of it" "$stray" 1 \
  'game/stray/: not in the declared order;game/high/T.cpp:1: #include "game/stray/S.h": game/stray/ is not in the declared order' ""

noorder="$(tree noorder)"
sed -i 's/^## Order$/## Folders/' "$noorder/game/README.md"
run "a README without the order list cannot be checked" "$noorder" 2 "has no '## Order' list" ""

[ "$failures" = 0 ] || { echo "$failures case(s) failed"; exit 1; }
