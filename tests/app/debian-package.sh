#!/usr/bin/env bash
# The Debian package as CPack builds it (what scripts/package makes), into a
# scratch folder: the program in /usr/games, stripped, with its manual page,
# copyright and changelog; lintian finds no error and no warning.
#   tests/app/debian-package.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "debian-package: $*" >&2; exit 1; }
command -v lintian >/dev/null || fail "lintian is missing (scripts/setup installs it)"

(cd "$build" && cpack -G DEB --config CPackConfig.cmake -B "$work" >/dev/null) || fail "cpack failed"
deb="$(ls "$work"/upsling_*.deb)"
contents="$(dpkg-deb -c "$deb")"
for path in ./usr/games/upsling ./usr/share/man/man6/upsling.6.gz ./usr/share/doc/upsling/copyright \
            ./usr/share/doc/upsling/changelog.gz ./usr/share/metainfo/com.upsling.game.metainfo.xml \
            ./usr/share/applications/com.upsling.game.desktop ./usr/share/upsling/resources/easyPack.txt \
            ./usr/share/upsling/fonts/LeagueSpartan-Bold.ttf; do
  grep -qF " $path" <<<"$contents" || fail "no $path in the package"
done
if grep -qF " ./usr/bin/" <<<"$contents"; then fail "a game's program belongs in /usr/games, not /usr/bin"; fi

# lintian's informational tags are listed, not failed on (see README.md, "Install and package").
report="$(lintian --tag-display-limit 0 --fail-on error,warning "$deb" 2>&1)" || fail "lintian:
$report"
echo "debian-package: ok ($(basename "$deb"))${report:+; lintian: $(grep -c '^[A-Z]:' <<<"$report" || true) notes}"
