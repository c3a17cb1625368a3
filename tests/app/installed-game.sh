#!/usr/bin/env bash
# The game as a player gets it: installed into a fresh prefix, started from
# another working folder, finding its data in the prefix; the desktop entry,
# the metadata and the icons are where a desktop looks for them and valid.
#   tests/app/installed-game.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "installed-game: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

exe="$prefix/bin/upsling"
[ -x "$exe" ] || fail "no executable at bin/upsling"
[ -f "$prefix/share/upsling/resources/easyPack.txt" ] || fail "no game data under share/upsling"
[ -f "$prefix/share/upsling/scene/game_config.json" ] || fail "no scene settings under share/upsling"
# The display face goes with the data, where the installed game looks for it.
[ -f "$prefix/share/upsling/fonts/LeagueSpartan-Bold.ttf" ] || fail "no display face under share/upsling/fonts"
for size in 16 32 48 64 128 256 512; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/upsling.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  # The PNG header's width field says the size it is filed under.
  width=$(od -An -tu1 -j16 -N4 "$icon" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  [ "$width" = "$size" ] || fail "the ${size}x${size} icon is $width wide"
done

# From another folder, through PATH, as a menu would start it: the data must
# come from the prefix, not from the source tree this was built in.
mkdir -p "$work/elsewhere" "$work/data"
cd "$work/elsewhere"
help="$(PATH="$prefix/bin:$PATH" upsling --help)"
grep -qF "$prefix/share/upsling  (found)" <<<"$help" || fail "--help does not show the installed data as found:
$help"
if grep -qF "CMakeCache" <<<"$help"; then fail "--help mentions the build tree"; fi
version="$(PATH="$prefix/bin:$PATH" upsling --version)"
[[ "$version" == upsling\ [0-9]*.[0-9]*.[0-9]* ]] || fail "--version printed '$version'"

summary="$(PATH="$prefix/bin:$PATH" upsling --headless --bot --floors 20 --seed 7 --data-dir "$work/data" | tail -n 1)"
python3 - "$summary" <<'PY' || fail "headless run: $summary"
import json, sys
s = json.loads(sys.argv[1])
assert s["exit"] == "floors", s
assert s["floors"] >= 20, s
PY
[ -f "$work/data/prefs.sqlite" ] || fail "the run kept no preferences"

# Without its data the installed game says where it looked.
mv "$prefix/share/upsling" "$prefix/share/upsling.away"
if err="$("$exe" --headless --frames 1 --data-dir "$work/data" 2>&1 >/dev/null)"; then fail "ran without data"; fi
grep -qF "$prefix/share/upsling" <<<"$err" || fail "no word of where it looked: $err"
mv "$prefix/share/upsling.away" "$prefix/share/upsling"

desktop="$prefix/share/applications/com.upsling.game.desktop"
desktop-file-validate "$desktop" || fail "desktop entry"
grep -qx "Categories=Game;ArcadeGame;" "$desktop" || fail "categories"
# No errors, no warnings, not even the pedantic ones.
appstream="$(appstreamcli validate --no-net --no-color --pedantic "$prefix/share/metainfo/com.upsling.game.metainfo.xml" 2>&1)" ||
  fail "AppStream metadata: $appstream"
grep -q 'Validation was successful' <<<"$appstream" || fail "AppStream metadata: $appstream"

# The manual page says what --help says, without the build machine's paths.
man="$prefix/share/man/man6/upsling.6.gz"
[ -f "$man" ] || fail "no manual page at share/man/man6/upsling.6.gz"
page="$(zcat "$man")"
grep -q '^\.TH UPSLING 6' <<<"$page" || fail "the manual page has no title line"
for option in headless data-dir floors validate-packs edit; do
  grep -qF -- "${option//-/\\-}" <<<"$page" || fail "the manual page does not mention $option"
done
if grep -qF "$build" <<<"$page"; then fail "the manual page names the build tree"; fi
for doc in copyright changelog.gz; do
  [ -f "$prefix/share/doc/upsling/$doc" ] || fail "no share/doc/upsling/$doc"
done
echo "installed-game: ok ($version, $summary)"
