#pragma once
// A lock on saving one file that holds across mounts of a share, where flock
// does not reach: a reservation of its own beside the file (ScratchNames.h,
// for the name + "-save", apart from the reservation of a new file's name),
// made by an exclusive create and holding a token of this save
// (ClaimToken.h), read back before the file is replaced. Where the share does
// not keep an exclusive create of a file (MountType.h), the reservation is a
// folder of that name, which the server makes for one client only, with the
// token in a file inside. A reservation that stays unchanged for longer than
// any save takes was left by a save that was killed, and is taken away.

#include <string>

class SaveLock {
public:
    // Waits up to a few seconds for the lock on saving the file at `target`
    // (a path as FinalTarget gives it).
    explicit SaveLock(const std::string &target);
    ~SaveLock();
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;

    // Whether this save holds the lock.
    bool Held() const { return held_; }
    // Whether another save held it all the time this one waited. Not held
    // and not timed out: the folder takes no reservation at all (read-only),
    // and the save goes on to fail on its own.
    bool TimedOut() const { return timedOut_; }
    // Whether the lock is still this save's: right before the file is
    // replaced. False when another client's create took the reservation over.
    bool StillHeld() const;

private:
    bool TryTake();
    // The file that holds this save's token.
    std::string TokenPath() const;

    std::string claim_;
    std::string token_;
    bool asFolder_ = false;
    bool held_ = false;
    bool timedOut_ = false;
};
