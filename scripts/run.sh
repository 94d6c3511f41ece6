#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing for the program alone, builds Kalvero without its
# tests and benchmarks, and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --build
scripts/build.sh -DBUILD_TESTING=OFF -DKALVERO_BUILD_BENCHMARKS=OFF
exec "${BUILD_DIR:-build}/app/kalvero"
