// SPDX-License-Identifier: MIT
// Which names changed in a watched folder, on real files in temporary
// folders: each kind of change told by its name, a folder removed or moved
// away, two folders apart, one folder under two paths, and which folders
// count as shares.

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <functional>

#include "folder_notices.h"

namespace kalvero::classview {
namespace {

using Names = std::set<std::string>;
using NamesByFolder = std::map<std::string, Names>;

// Plain strings for the folders, so that a failure prints them.
NamesByFolder NamesOf(const FolderNotices::Changes &changes) {
  // The tests compare the whole map, so a folder or a name that should not be there fails them
  // just as a missing one does.
  NamesByFolder names;
  for (const auto &[folder, entries] : changes.names) names.emplace(folder.toStdString(), entries);
  return names;
}
// A set drops order and repeats: a folder listed twice in readInFull compares equal to one listed
// once.
std::set<std::string> ReadInFullOf(const FolderNotices::Changes &changes) {
  std::set<std::string> folders;
  for (const QString &folder : changes.readInFull) folders.insert(folder.toStdString());
  return folders;
}

std::string PathIn(const QString &folder, const char *name) { return (folder + QLatin1Char('/') + name).toStdString(); }

// The temporary stream closes at the end of the statement, so the events for creating, writing and
// closing the file are queued by the time this returns. A file that cannot be opened is passed
// over in silence.
void WriteFile(const std::string &path) { std::ofstream(path) << "{}"; }

// The watches the kernel holds for the descriptor, one "inotify wd:" line each.
int KernelWatches(int fd) {
  // Asked of the kernel and not of FolderNotices, so a watch that the object has forgotten but not
  // removed still counts.
  std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
  int count = 0;
  for (std::string line; std::getline(info, line);) count += line.starts_with("inotify wd:") ? 1 : 0;
  return count;
}

bool Readable(int fd) {
  // With a timeout of 0 poll answers at once, so an empty queue gives false and does not hold up
  // the test.
  pollfd watched{fd, POLLIN, 0};
  return poll(&watched, 1, 0) == 1;
}

struct ChangeCase {
  const char *what;
  // What this step does must not be reported: c.json is written here, and only its later rename
  // may show up.
  std::function<void(const QString &folder, const QString &outside)> before; // before the watch starts
  std::function<void(const QString &folder, const QString &outside)> change;
  Names expected;
};

TEST(FolderNotices, TellEachChangeByItsName) {
  auto none = [](const QString &, const QString &) {};
  const ChangeCase cases[] = {
      {"a file created and written",
       none,
       [](const QString &f, const QString &) { WriteFile(PathIn(f, "ana.json")); },
       {"ana.json"}},
      {"a rename into the folder",
       [](const QString &, const QString &o) { WriteFile(PathIn(o, "b.json")); },
       [](const QString &f, const QString &o) {
         // A failed ASSERT leaves just this lambda; the test is marked failed and runs on.
         // rename() works only within one file system, which holds here because both temporary
         // folders are made in the same place.
         ASSERT_EQ(rename(PathIn(o, "b.json").c_str(), PathIn(f, "b.json").c_str()), 0);
       },
       {"b.json"}},
      {"a rename out of the folder",
       [](const QString &f, const QString &) { WriteFile(PathIn(f, "c.json")); },
       [](const QString &f, const QString &o) {
         ASSERT_EQ(rename(PathIn(f, "c.json").c_str(), PathIn(o, "c.json").c_str()), 0);
       },
       {"c.json"}},
      {"a hidden temporary linked to its final name, then removed",
       [](const QString &f, const QString &) { WriteFile(PathIn(f, ".d.json.tmp")); },
       [](const QString &f, const QString &) {
         // The link creates d.json without any write through that name, so the name has to be told
         // from its appearance alone.
         ASSERT_EQ(link(PathIn(f, ".d.json.tmp").c_str(), PathIn(f, "d.json").c_str()), 0);
         // The temporary name is expected as well, since its removal is a change in the folder
         // like any other.
         ASSERT_EQ(unlink(PathIn(f, ".d.json.tmp").c_str()), 0);
       },
       {".d.json.tmp", "d.json"}},
      {"a deletion",
       [](const QString &f, const QString &) { WriteFile(PathIn(f, "e.json")); },
       [](const QString &f, const QString &) { ASSERT_EQ(unlink(PathIn(f, "e.json").c_str()), 0); },
       {"e.json"}},
      {"a chmod",
       [](const QString &f, const QString &) { WriteFile(PathIn(f, "f.json")); },
       [](const QString &f, const QString &) { ASSERT_EQ(chmod(PathIn(f, "f.json").c_str(), 0600), 0); },
       {"f.json"}},
  };
  for (const ChangeCase &c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir folder, outside;
    ASSERT_TRUE(folder.isValid() && outside.isValid());
    c.before(folder.path(), outside.path());
    // Declared after the two folders and so destroyed before them: the watch ends before the
    // folders are deleted.
    FolderNotices notices;
    ASSERT_TRUE(notices.Watch(folder.path()));
    c.change(folder.path(), outside.path());
    // No wait is needed, because inotify queues an event within the call that causes it.
    const FolderNotices::Changes changes = notices.Take();
    // Exactly one folder is expected. The outside folder takes part in both renames but is not
    // watched, so its side stays untold.
    EXPECT_EQ(NamesOf(changes), (NamesByFolder{{folder.path().toStdString(), c.expected}}));
    EXPECT_TRUE(changes.readInFull.empty());
    EXPECT_TRUE(notices.watching(folder.path()));
  }
}

TEST(FolderNotices, NothingPendingIsEmptyAndTakeDrainsTheDescriptor) {
  QTemporaryDir folder;
  FolderNotices notices;
  ASSERT_GE(notices.fd(), 0);
  ASSERT_TRUE(notices.Watch(folder.path()));
  // With an empty queue Take has to return; a read that blocks would hang the test here.
  FolderNotices::Changes changes = notices.Take();
  EXPECT_TRUE(changes.names.empty());
  EXPECT_TRUE(changes.readInFull.empty());

  WriteFile(PathIn(folder.path(), "ana.json"));
  EXPECT_TRUE(Readable(notices.fd()));
  // The size counts folders, not files or events. One written file queues several events, and this
  // single call must use them up for the descriptor to fall quiet below.
  EXPECT_EQ(notices.Take().names.size(), 1U);
  EXPECT_FALSE(Readable(notices.fd()));
  changes = notices.Take();
  EXPECT_TRUE(changes.names.empty());
  EXPECT_TRUE(changes.readInFull.empty());
}

// More events than one read takes, with the longest names a folder holds.
TEST(FolderNotices, ManyChangesAreAllTold) {
  QTemporaryDir folder;
  FolderNotices notices;
  ASSERT_TRUE(notices.Watch(folder.path()));
  Names expected;
  for (int i = 0; i < 400; ++i) {
    std::string name = std::to_string(i) + '.';
    // The number in front keeps the names distinct, and the padding brings them to 255 bytes, the
    // longest file name Linux allows. An inotify event with such a name takes 16 + 256 = 272
    // bytes, so 400 files queue at least 108,800 bytes.
    name.resize(255, 'x');
    WriteFile(PathIn(folder.path(), name.c_str()));
    expected.insert(name);
  }
  EXPECT_EQ(NamesOf(notices.Take()), (NamesByFolder{{folder.path().toStdString(), expected}}));
}

struct GoneCase {
  const char *what;
  std::function<void(const QString &folder, const QString &parent)> remove;
};

TEST(FolderNotices, AFolderGoneIsReadInFullAndNoLongerWatched) {
  const GoneCase cases[] = {
      {"removed", [](const QString &f, const QString &) { ASSERT_TRUE(QDir(f).removeRecursively()); }},
      {"moved away", [](const QString &f, const QString &p) { ASSERT_TRUE(QDir().rename(f, p + "/moved")); }},
  };
  for (const GoneCase &c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir parent;
    // A folder inside the temporary one, so that it can be removed or renamed while the parent
    // stays for the cleanup.
    const QString folder = parent.path() + "/klass";
    ASSERT_TRUE(QDir().mkdir(folder));
    FolderNotices notices;
    ASSERT_TRUE(notices.Watch(folder));
    c.remove(folder, parent.path());
    EXPECT_EQ(ReadInFullOf(notices.Take()), (std::set<std::string>{folder.toStdString()}));
    EXPECT_FALSE(notices.watching(folder));
    // The kernel drops the watch of a removed folder by itself, but a watch follows a moved folder
    // to its new place and has to be taken off. Zero shows that both ends are reached.
    EXPECT_EQ(KernelWatches(notices.fd()), 0);
    // Whatever happens where a moved folder went is not told under its old path.
    WriteFile((parent.path() + "/moved/late.json").toStdString());
    // After the move the file really is created; after the removal there is no "moved" folder and
    // the write does nothing. The kernel also queues an event when a watch ends, and that must not
    // come out as a change either.
    const FolderNotices::Changes after = notices.Take();
    EXPECT_TRUE(after.names.empty());
    EXPECT_TRUE(after.readInFull.empty());
  }
}

TEST(FolderNotices, TwoFoldersAreKeptApart) {
  QTemporaryDir a, b;
  FolderNotices notices;
  ASSERT_TRUE(notices.Watch(a.path()));
  ASSERT_TRUE(notices.Watch(b.path()));
  WriteFile(PathIn(a.path(), "ana.json"));
  WriteFile(PathIn(b.path(), "bor.json"));
  // Both changes wait in one queue, and a single Take has to sort them by folder.
  EXPECT_EQ(NamesOf(notices.Take()),
            (NamesByFolder{{a.path().toStdString(), {"ana.json"}}, {b.path().toStdString(), {"bor.json"}}}));

  notices.Forget(a.path());
  EXPECT_FALSE(notices.watching(a.path()));
  EXPECT_TRUE(notices.watching(b.path()));
  WriteFile(PathIn(a.path(), "ana2.json"));
  WriteFile(PathIn(b.path(), "bor2.json"));
  // ana2.json was written after Forget, so its folder must be missing from the map, not present
  // with an empty set.
  EXPECT_EQ(NamesOf(notices.Take()), (NamesByFolder{{b.path().toStdString(), {"bor2.json"}}}));

  EXPECT_EQ(KernelWatches(notices.fd()), 1);
  notices.ForgetAll();
  EXPECT_FALSE(notices.watching(b.path()));
  EXPECT_EQ(KernelWatches(notices.fd()), 0);
  WriteFile(PathIn(b.path(), "bor3.json"));
  EXPECT_TRUE(notices.Take().names.empty());
}

// The kernel gives one watch to one folder, whichever path names it: forgetting one path keeps the other.
TEST(FolderNotices, OneFolderUnderTwoPaths) {
  QTemporaryDir folder;
  // The added slash makes another string for the same folder, so the two paths count as two
  // entries with one kernel watch between them.
  const QString other = folder.path() + "/";
  FolderNotices notices;
  ASSERT_TRUE(notices.Watch(folder.path()));
  ASSERT_TRUE(notices.Watch(other));
  WriteFile(PathIn(folder.path(), "ana.json"));
  // One event is told once for each path, spelled as it was given to Watch.
  EXPECT_EQ(NamesOf(notices.Take()),
            (NamesByFolder{{folder.path().toStdString(), {"ana.json"}}, {other.toStdString(), {"ana.json"}}}));

  EXPECT_EQ(KernelWatches(notices.fd()), 1);
  // Removing the kernel watch here would silence the first path too; it may go only with the last
  // path that uses it.
  notices.Forget(other);
  EXPECT_TRUE(notices.watching(folder.path()));
  EXPECT_EQ(KernelWatches(notices.fd()), 1);
  WriteFile(PathIn(folder.path(), "bor.json"));
  EXPECT_EQ(NamesOf(notices.Take()), (NamesByFolder{{folder.path().toStdString(), {"bor.json"}}}));
}

TEST(FolderNotices, WhatCannotBeWatchedIsRefused) {
  QTemporaryDir parent;
  const QString missing = parent.path() + "/missing";
  const QString file = parent.path() + "/file.json";
  WriteFile(file.toStdString());
  FolderNotices notices;
  EXPECT_FALSE(notices.Watch(missing));
  EXPECT_FALSE(notices.watching(missing));
  // inotify itself accepts a plain file, so the refusal has to come from asking for a directory.
  EXPECT_FALSE(notices.Watch(file));
  EXPECT_FALSE(notices.watching(file));

  // A folder watched once and gone since is no longer watched after a refused Watch.
  const QString folder = parent.path() + "/klass";
  ASSERT_TRUE(QDir().mkdir(folder));
  ASSERT_TRUE(notices.Watch(folder));
  ASSERT_TRUE(QDir(folder).removeRecursively());
  // No Take has run since the removal, so nothing has read its events yet; the refused call itself
  // must leave the folder unwatched.
  EXPECT_FALSE(notices.Watch(folder));
  EXPECT_FALSE(notices.watching(folder));
}

TEST(IsSharedFolder, LocalFolderIsNotAndUnanswerableFolderIs) {
  // The template names /tmp outright, so the folder does not follow a temporary directory set in
  // the environment.
  QTemporaryDir local(QStringLiteral("/tmp/kalvero-notices-XXXXXX"));
  ASSERT_TRUE(local.isValid());
  EXPECT_FALSE(IsSharedFolder(local.path()));
  // For a missing folder the question cannot be answered, and that counts as shared.
  EXPECT_TRUE(IsSharedFolder(local.path() + "/does-not-exist"));
}

} // namespace
} // namespace kalvero::classview
