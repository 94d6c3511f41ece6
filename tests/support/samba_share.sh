# SPDX-License-Identifier: MIT
# A real network share for a test, sourced by the test's script: smbd serves
# a temporary folder on 127.0.0.1 and smbnetfs mounts it through FUSE. After
# it, $share is the mounted share and $work/share the server's own folder;
# everything is taken down when the script exits. Exits 77 (skipped) with the
# reason where this machine cannot serve or mount a share.
skip() {
  echo "SKIPPED: $*"
  exit 77
}
command -v smbd >/dev/null || skip "smbd is missing (scripts/install-deps.sh installs samba)"
command -v smbnetfs >/dev/null || skip "smbnetfs is missing (scripts/install-deps.sh installs it)"
[[ -c /dev/fuse ]] || skip "/dev/fuse is missing: FUSE mounts are impossible on this machine"
[[ $(id -u) -eq 0 ]] || skip "serving a share and mounting it needs root here"

work=$(mktemp -d /tmp/kalvero-samba-XXXXXX)
smbd_pid=""
mounted=""
cleanup() {
  [[ -n "$mounted" ]] && fusermount -u "$work/mnt" 2>/dev/null
  [[ -n "$smbd_pid" ]] && kill "$smbd_pid" 2>/dev/null && wait "$smbd_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work"/{share,mnt,state,.smb}
chmod 0777 "$work/share"

# libsmbclient (under smbnetfs) reaches a server on the standard port only,
# so smbd listens there, on the loopback address alone.
port=445
if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
  skip "something already listens on 127.0.0.1:445; the share needs that port"
fi
cat >"$work/smb.conf" <<CONF
[global]
  server role = standalone server
  smb ports = $port
  interfaces = 127.0.0.1
  bind interfaces only = yes
  map to guest = Bad User
  guest account = nobody
  load printers = no
  disable spoolss = yes
  pid directory = $work/state
  lock directory = $work/state
  state directory = $work/state
  cache directory = $work/state
  private dir = $work/state
  ncalrpc dir = $work/state/ncalrpc
  log file = $work/smbd.log
[klass]
  path = $work/share
  read only = no
  guest ok = yes
  guest only = yes
  force user = root
CONF
# smbd signals its whole process group when it stops: give it its own.
setsid smbd --foreground --no-process-group -s "$work/smb.conf" </dev/null >"$work/smbd.out" 2>&1 &
smbd_pid=$!
for _ in $(seq 50); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.1
done
(exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || {
  cat "$work/smbd.out" "$work/smbd.log" 2>/dev/null
  skip "smbd did not start on 127.0.0.1:$port"
}

# The client side: libsmbclient takes the port from its own smb.conf.
cat >"$work/.smb/smb.conf" <<CONF
[global]
  smb ports = $port
  client min protocol = SMB2
CONF
cat >"$work/.smb/smbnetfs.conf" <<CONF
auth "127.0.0.1" "guest" ""
smb_query_browsers false
CONF
chmod 600 "$work/.smb/smbnetfs.conf" "$work/.smb/smb.conf" # smbnetfs ignores a readable auth line
HOME=$work smbnetfs "$work/mnt" -o "config=$work/.smb/smbnetfs.conf,smb_query_browsers=false,log_file=$work/smbnetfs.log" \
  >"$work/smbnetfs.out" 2>&1 || {
  cat "$work/smbnetfs.out"
  skip "smbnetfs could not mount through FUSE here (see its output above)"
}
mounted=yes
share="$work/mnt/127.0.0.1/klass"
for _ in $(seq 50); do
  [[ -d "$share" ]] && break
  sleep 0.2
done
[[ -d "$share" ]] || {
  cat "$work/smbnetfs.log" 2>/dev/null | tail -20
  skip "the share did not appear under the FUSE mount"
}
grep -q " $work/mnt fuse" /proc/mounts || skip "the mount point is no FUSE mount"

