#!/usr/bin/env bash
# Builds the programs and starts zelt3 on the demo installation in ./demo
# (made on first use).
source "$(dirname "$0")/common.sh"
need_packages "${BASE_PACKAGES[@]}"
build "$ROOT/build" -DZELT_BUILD_TESTS=OFF
BIN="$ROOT/build/bin"
DEMO="${ZELT_DEMO:-$ROOT/demo}"
if [ ! -f "$DEMO/zecustom.dta" ]; then
  "$BIN/zesetup" --demo "$DEMO"
  "$BIN/zemorvik" demo "$DEMO"  # exchange files for menu choices 8 and 9
fi
cd "$DEMO"
export ZELT_BIN="$BIN"
exec "$BIN/zelt3"
