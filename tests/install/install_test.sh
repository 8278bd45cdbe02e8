#!/usr/bin/env bash
# usage: install_test.sh BUILD_DIR CMAKE
# Installs BUILD_DIR into a fresh prefix, then checks, as an office would
# find it after `cmake --install`:
#  - every program of the build is in PREFIX/bin with its manual page in
#    PREFIX/share/man/man1, and man renders each page and zelt(7);
#  - the documentation is in PREFIX/share/doc/zelt;
#  - `zesetup --demo` and a run of zelt3 from the installed programs start
#    the menu and leave it, with no ZELT_BIN set.
set -euo pipefail
build="$1"; cmake="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log" >&2; fail "cmake --install failed"; }
p="$tmp/prefix"

count=0
for exe in "$build"/bin/*; do
  [ -x "$exe" ] || continue
  name="$(basename "$exe")"
  count=$((count + 1))
  [ -x "$p/bin/$name" ] || fail "$name is not installed in bin/"
  page="$p/share/man/man1/$name.1"
  [ -s "$page" ] || fail "$name has no manual page ($page)"
  out="$(MANWIDTH=80 man -l "$page" 2>/dev/null)" || fail "man cannot show $page"
  grep -q "$name" <<<"$out" || fail "the manual page of $name does not name it"
  version="$("$exe" --version </dev/null | awk '{print $NF; exit}')"
  grep -q "DESCRIPTION" <<<"$out" || fail "the manual page of $name has no description"
  grep -qF "$version" <<<"$out" || fail "the manual page of $name does not give its version $version"
done
[ "$count" -gt 0 ] || fail "no programs in $build/bin"
MANWIDTH=80 man -l "$p/share/man/man7/zelt.7" 2>/dev/null | grep -q "HOW A RUN GOES" ||
  fail "zelt(7) is missing or does not render"
[ -s "$p/share/doc/zelt/README.md" ] || fail "README.md is not in share/doc/zelt"
[ -s "$p/share/doc/zelt/errors.md" ] || fail "errors.md is not in share/doc/zelt"

# The demo from the installed programs alone: no ZELT_BIN, PATH to the prefix.
env -u ZELT_BIN PATH="$p/bin:/usr/bin:/bin" ZELT_TODAY=033125 \
  zesetup --demo "$tmp/office" >"$tmp/setup.log" 2>&1 ||
  { cat "$tmp/setup.log" >&2; fail "zesetup --demo failed"; }
cd "$tmp/office"
status=0
printf '{SNAP}0{ENTER}Y{ENTER}' |
  env -u ZELT_BIN -u ZELT_STATE PATH="$p/bin:/usr/bin:/bin" ZELT_TODAY=033125 \
      ZELT_SCREEN="$tmp/screens.txt" zelt3 >"$tmp/run.out" 2>"$tmp/run.err" || status=$?
[ "$status" -eq 0 ] || { cat "$tmp/run.err" >&2; fail "zelt3 from the prefix ended with $status"; }
grep -q '^=== zesub ' "$tmp/screens.txt" || fail "the installed zelt3 did not start the menu"
grep -q 'LEAVE ZELT' "$tmp/screens.txt" || fail "the menu screen was not shown"
echo "ok: $count programs installed with their manual pages; the demo starts and leaves"
