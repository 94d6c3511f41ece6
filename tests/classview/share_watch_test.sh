#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The overview's watcher on a real network share (tests/support/samba_share.sh):
# results written into the server's folder, as another machine's are, must
# show through the mount within seconds. Exits 77 (skipped) with the reason
# where this machine cannot serve or mount a share.
# Usage: share_watch_test.sh PATH_TO_share_watch
set -uo pipefail
share_watch=$1
source "$(dirname "$0")/../support/samba_share.sh"

echo "share: $share (smbd on 127.0.0.1:$port, smbnetfs over FUSE)"
"$share_watch" "$share" "$work/share"
