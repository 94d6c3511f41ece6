// SPDX-License-Identifier: MIT
#pragma once

// Which names changed in the results folders, told by Linux inotify.
//
// The window reads a folder in full once, then asks FolderNotices which
// entries changed whenever its descriptor turns readable, and reads only
// those again. inotify sees only this machine's writes, so a folder on a
// network or FUSE file system is refused and the window polls it instead.
// Nothing here blocks: Take drains what the kernel has queued and returns.

#include <QString>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace kalvero::classview {

// Whether a folder is on a network or FUSE file system, where inotify sees only this machine's changes.
// A folder statfs cannot answer counts as a share, so it is polled rather than trusted.
bool IsSharedFolder(const QString &folder);

class FolderNotices {
public:
  FolderNotices(); // fd() < 0 when inotify is missing
  ~FolderNotices();
  FolderNotices(const FolderNotices &) = delete;
  FolderNotices &operator=(const FolderNotices &) = delete;

  int fd() const { return fd_; } // for a QSocketNotifier in the window

  // Names created, moved in or out, deleted, closed after writing or with changed attributes, and the folder
  // itself deleted or moved. False, and nothing watched, for a shared folder, when inotify is missing or the
  // watch limit is reached: the caller then polls that folder.
  bool Watch(const QString &folder);
  // The same for a folder found local already (IsSharedFolder false, asked
  // off the window's thread: statfs on a hung share never returns).
  bool WatchLocal(const QString &folder);
  void Forget(const QString &folder);
  void ForgetAll();
  bool watching(const QString &folder) const { return watches_.contains(folder); }

  struct Changes {
    // Per watched folder (the path exactly as given to Watch), the entry names, as the kernel gives their
    // bytes, that changed; hidden ones too, since a writer's temporary is linked or renamed to its final name.
    std::map<QString, std::set<std::string>> names;
    // Folders to read in full: the queue overflowed (every watched folder), or the folder was deleted, moved
    // or unmounted. A folder gone is no longer watched afterwards.
    std::set<QString> readInFull;
  };
  // Every pending event, without blocking; empty when none.
  Changes Take();

private:
  void Drop(int wd); // forgets every path the kernel watches under wd

  int fd_ = -1;
  std::map<QString, int> watches_;
  // Two paths of one folder (a link, a trailing slash) get the same watch from the kernel.
  std::map<int, std::vector<QString>> folders_;
};

} // namespace kalvero::classview
