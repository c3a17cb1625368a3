#!/usr/bin/env bash
# A headless run loads no window, GL, sound-server or font library (the window
# layer is a module the game opens only for a window); a windowed run opens
# that module and SDL, from the build folder and from an installed prefix.
# Likewise the HTTP client and its TLS library: opened by the first request,
# never by a run with no server address.
#   tests/app/window-layer.sh BUILD_DIR
set -euo pipefail
build="$1"
exe="$build/app/upsling"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "window-layer: $*" >&2; exit 1; }
# Every file the dynamic loader opened, by name.
loaded() { LD_DEBUG=files "$@" 2>&1 >/dev/null | sed -n 's/.*file=\([^ ]*\).*/\1/p' | sort -u; }
window_libs='libSDL2|libepoxy|libGL|libEGL|libX11|libwayland|libasound|libpulse|libfontconfig|libfreetype|upsling-video'

headless="$(loaded "$exe" --headless --bot --frames 300 --seed 1 --data-dir "$work/headless")"
[ -n "$headless" ] || fail "no loader trace of the headless run"
if grep -E "$window_libs" <<<"$headless"; then fail "the headless run loaded the libraries above"; fi
http_libs='libssl|libcrypto|libcpp-httplib|upsling-http'
if grep -E "$http_libs" <<<"$headless"; then fail "a run with no server address loaded the libraries above"; fi
# A closed port on this machine: the request fails at once, after the module is open.
fetching="$(loaded "$exe" --headless --frames 30 --remote http://127.0.0.1:1/cfg.json --data-dir "$work/fetching")"
grep -q 'upsling-http.so' <<<"$fetching" || fail "a run with a server address did not open the HTTP module"

if command -v xvfb-run >/dev/null; then
  windowed="$(loaded xvfb-run -a -n 60 "$exe" --frames 2 --data-dir "$work/windowed")"
  grep -q 'upsling-video.so' <<<"$windowed" || fail "a windowed run did not open the window layer"
  grep -q 'libSDL2' <<<"$windowed" || fail "a windowed run did not load SDL"
  # Installed: the module comes from the prefix's library folder.
  cmake --install "$build" --prefix "$work/prefix" >/dev/null
  installed="$(loaded xvfb-run -a -n 60 "$work/prefix/bin/upsling" --frames 2 --data-dir "$work/installed")"
  grep -q "$work/prefix/lib.*/upsling/upsling-video.so" <<<"$installed" || fail "the installed game did not open its own window layer"
  installedFetch="$(loaded "$work/prefix/bin/upsling" --headless --frames 30 --remote http://127.0.0.1:1/cfg.json --data-dir "$work/installed-fetch")"
  grep -q "$work/prefix/lib.*/upsling/upsling-http.so" <<<"$installedFetch" || fail "the installed game did not open its own HTTP module"
fi
echo "window-layer: ok"
