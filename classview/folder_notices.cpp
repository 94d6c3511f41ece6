// SPDX-License-Identifier: MIT
#include "folder_notices.h"

#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace kalvero::classview {

namespace {

// File systems whose folders other machines write to, or whose writes go past the kernel's notices.
// The cluster ones with no constant in <linux/magic.h> are written out.
constexpr std::uint32_t kGfs2Magic = 0x01161970;
constexpr std::uint32_t kLustreMagic = 0x0BD00BD0;
constexpr std::uint32_t kGpfsMagic = 0x47504653;
constexpr std::uint32_t kOrangeFsMagic = 0x19920411;
constexpr std::array<std::uint32_t, 16> kSharedTypes = {
    NFS_SUPER_MAGIC, SMB_SUPER_MAGIC, CIFS_SUPER_MAGIC, SMB2_SUPER_MAGIC, FUSE_SUPER_MAGIC, V9FS_MAGIC,
    AFS_SUPER_MAGIC, AFS_FS_MAGIC,    CEPH_SUPER_MAGIC, CODA_SUPER_MAGIC, NCP_SUPER_MAGIC,  OCFS2_SUPER_MAGIC,
    kGfs2Magic,      kLustreMagic,    kGpfsMagic,       kOrangeFsMagic,
};

constexpr std::uint32_t kWatchMask = IN_CREATE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE | IN_CLOSE_WRITE | IN_ATTRIB |
                                     IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// The watch itself is gone or follows the folder elsewhere: its notices no longer describe the path.
constexpr std::uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

} // namespace

bool IsSharedFolder(const QString &folder) {
  const QByteArray path = QFile::encodeName(folder);
  struct statfs info {};
  int status = 0;
  do {
    status = statfs(path.constData(), &info);
  } while (status != 0 && errno == EINTR);
  if (status != 0) return true;
  // f_type is a signed word: the SMB magics have the top bit set.
  const auto type = static_cast<std::uint32_t>(info.f_type);
  return std::find(kSharedTypes.begin(), kSharedTypes.end(), type) != kSharedTypes.end();
}

FolderNotices::FolderNotices() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FolderNotices::~FolderNotices() {
  if (fd_ >= 0) close(fd_);
}

bool FolderNotices::Watch(const QString &folder) {
  if (!IsSharedFolder(folder)) return WatchLocal(folder);
  Forget(folder); // it may have been watched before it became a share
  return false;
}

bool FolderNotices::WatchLocal(const QString &folder) {
  const int wd = fd_ < 0 ? -1 : inotify_add_watch(fd_, QFile::encodeName(folder).constData(), kWatchMask);
  if (wd < 0) {
    Forget(folder); // it may have been watched before it became a share or went away
    return false;
  }
  const auto [at, added] = watches_.try_emplace(folder, wd);
  if (!added && at->second != wd) {
    // The path now names another folder than the one watched under it.
    Forget(folder);
    watches_.emplace(folder, wd);
  }
  std::vector<QString> &paths = folders_[wd];
  if (std::find(paths.begin(), paths.end(), folder) == paths.end()) paths.push_back(folder);
  return true;
}

void FolderNotices::Forget(const QString &folder) {
  const auto at = watches_.find(folder);
  if (at == watches_.end()) return;
  const int wd = at->second;
  watches_.erase(at);
  std::vector<QString> &paths = folders_[wd];
  paths.erase(std::remove(paths.begin(), paths.end(), folder), paths.end());
  if (!paths.empty()) return; // another path still wants this watch
  folders_.erase(wd);
  inotify_rm_watch(fd_, wd);
}

void FolderNotices::ForgetAll() {
  for (const auto &[wd, paths] : folders_) inotify_rm_watch(fd_, wd);
  folders_.clear();
  watches_.clear();
}

void FolderNotices::Drop(int wd) {
  const auto at = folders_.find(wd);
  if (at == folders_.end()) return;
  for (const QString &folder : at->second) watches_.erase(folder);
  folders_.erase(at);
}

FolderNotices::Changes FolderNotices::Take() {
  Changes changes;
  if (fd_ < 0) return changes;
  // Room for many events; one read never splits an event.
  alignas(inotify_event) std::array<char, 32 * 1024> buffer{};
  for (;;) {
    const ssize_t got = read(fd_, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break; // EAGAIN: drained
    for (ssize_t offset = 0; offset < got;) {
      inotify_event event{};
      std::memcpy(&event, buffer.data() + offset, sizeof event);
      const char *name = buffer.data() + offset + sizeof event;
      offset += static_cast<ssize_t>(sizeof event + event.len);
      if (event.mask & IN_Q_OVERFLOW) {
        for (const auto &[folder, wd] : watches_) changes.readInFull.insert(folder);
        continue;
      }
      const auto at = folders_.find(event.wd);
      if (at == folders_.end()) continue; // forgotten before its notices were read
      if (event.mask & kFolderGone) {
        changes.readInFull.insert(at->second.begin(), at->second.end());
        // A moved folder stays watched where it went: stop that, the path no longer leads there.
        if (event.mask & IN_MOVE_SELF) inotify_rm_watch(fd_, event.wd);
        Drop(event.wd);
        continue;
      }
      if (event.len == 0) continue; // the folder's own attributes: no entry changed
      const std::string entry(name, strnlen(name, event.len));
      for (const QString &folder : at->second) changes.names[folder].insert(entry);
    }
  }
  return changes;
}

} // namespace kalvero::classview
