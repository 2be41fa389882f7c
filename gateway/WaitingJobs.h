#pragma once
// Jobs in the spool that wait for a moment (their send time, or a look again
// later), as the gateway last read them: by name, and by that moment, so that
// a look finds the ones now due without going through all the others.

#include "platform/files/FileIdentity.h"

#include <ctime>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class WaitingJobs {
public:
    // Whether `name` is known to wait, in the version `now`, until after `moment`.
    bool WaitsBeyond(const std::string &name, const struct stat &now, std::time_t moment) const;
    void Wait(const std::string &name, const struct stat &version, std::time_t due);
    void Forget(const std::string &name);
    // Forgets every job whose name is not in `present`.
    void ForgetExcept(const std::set<std::string> &present);
    // The names of the jobs due at `moment`.
    std::vector<std::string> DueAt(std::time_t moment) const;
    // When the next job falls due; `never` when none waits.
    std::time_t NextDue(std::time_t never) const;
    std::size_t Count() const { return byName_.size(); }

private:
    struct Known {
        FileIdentity file;
        std::time_t due = 0;
    };
    std::map<std::string, Known> byName_;
    std::set<std::pair<std::time_t, std::string>> byDue_;
};
