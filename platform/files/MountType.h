#pragma once
// What kind of file system holds a folder, as the kernel's mount table
// (/proc/self/mountinfo) names it, asked once per file system per run, for
// the few places where a share behaves unlike a local disk. `dir` is "" or
// ends in '/'.

#include <string>

// Whether flushing `dir` can reach a disk. On network shares mounted through
// FUSE (sshfs, smbnetfs) the flush is a request to the daemon, which has
// nothing to flush: the server writes the entry itself. Opening the directory
// for the flush would cost smbnetfs a listing of the whole directory with
// every job, growing with the jobs waiting (see the share table in
// bench/README.md). FUSE file systems on a local disk (an image, ntfs-3g) are
// flushed.
bool FlushReachesDisk(const std::string &dir);

// Whether an exclusive create of a file in `dir` is one for every client of
// the share. SMB through smbnetfs may let two clients make one file name, and
// keeps a removed file visible for a while, so a file reservation there
// neither excludes another desktop nor is reliably gone when its holder is
// done; the making of a folder there is one client's.
bool KeepsExclusiveCreate(const std::string &dir);
