#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The load test on a real network share: the thirty writers publish into a
# share that smbd serves on 127.0.0.1 and smbnetfs mounts through FUSE
# (tests/support/samba_share.sh). Exits 77 (skipped) with the reason where
# this machine cannot serve or mount a share.
# Usage: samba_load_test.sh PATH_TO_results_load_tests
set -uo pipefail
load_tests=$1
source "$(dirname "$0")/../support/samba_share.sh"

echo "share: $share (smbd on 127.0.0.1:$port, smbnetfs over FUSE)"
KALVERO_LOAD_DIR=$share "$load_tests"
status=$?
# What the server holds must be whole too: the writers' files on its disk.
echo "files on the server's disk after the run: $(find "$work/share" -type f | wc -l) (the test removes its own)"
exit $status
