# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced inside a private mount namespace: MakeThrowawayRoot BASE makes an
# overlay of / on a tmpfs at BASE, with its own /dev, /proc, /sys, /tmp and
# /run, and prints its path. What the test then writes lands in the tmpfs
# and goes with the namespace; the host check knows the tmpfs by its name.
MakeThrowawayRoot() {
  local base=$1
  mount -t tmpfs -o mode=0700 kalvero-throwaway "$base"
  mkdir "$base/upper" "$base/work" "$base/root"
  mount -t overlay overlay -o "lowerdir=/,upperdir=$base/upper,workdir=$base/work" "$base/root"
  local root=$base/root
  mount --rbind /dev "$root/dev"
  mount --rbind /proc "$root/proc"
  mount --rbind /sys "$root/sys"
  mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
  mount -t tmpfs -o mode=0755 tmpfs "$root/run"
  echo "$root"
}

# KeepInThrowawayRoot BASE ROOT DIR: DIR at its own path in the root, even
# under the root's own /tmp or /run, as an overlay of its own, so that what
# the test writes there stays in the tmpfs too.
KeepInThrowawayRoot() {
  local base=$1 root=$2 dir=$3
  local layer
  layer=$base/keep$(tr / _ <<<"$dir")
  mkdir -p "$layer/upper" "$layer/work" "$root$dir"
  mount -t overlay overlay -o "lowerdir=$dir,upperdir=$layer/upper,workdir=$layer/work" "$root$dir"
}

# Whether this machine can make one: an overlay of / in a private mount
# namespace (a container may refuse it).
CanMakeThrowawayRoot() {
  local probe status=0
  probe=$(mktemp -d)
  unshare -m --propagation private sh -c "mount -t tmpfs tmpfs '$probe' && mkdir '$probe/u' '$probe/w' '$probe/r' &&
      mount -t overlay overlay -o 'lowerdir=/,upperdir=$probe/u,workdir=$probe/w' '$probe/r'" 2>/dev/null || status=1
  rmdir "$probe"
  return $status
}
