#!/usr/bin/env bash
# Builds everything with the tests and benchmarks and runs every test.
source "$(dirname "$0")/common.sh"
need_packages "${BASE_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
build "$ROOT/build-test" -DZELT_BUILD_TESTS=ON -DZELT_BUILD_BENCH=ON
cd "$ROOT/build-test"
ctest --output-on-failure -j "$(( $(nproc) * 2 ))" --timeout 300
