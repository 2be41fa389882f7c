/*
 * Keeps each waiting job in two indexes that must always agree: byName_ holds its file identity
 * and due moment, byDue_ the pair of moment and name, sorted by moment. Every change therefore
 * touches both.
 */
#include "gateway/WaitingJobs.h"

bool WaitingJobs::WaitsBeyond(const std::string &name, const struct stat &now, std::time_t moment) const {
    const auto known = byName_.find(name);
    // A file changed since it was noted no longer counts as waiting.
    return known != byName_.end() && known->second.file == IdentityOf(now) && known->second.due > moment;
}

void WaitingJobs::Wait(const std::string &name, const struct stat &version, std::time_t due) {
    // Without this, a job given a new moment would keep its old pair in byDue_ and be reported
    // twice.
    Forget(name);
    byName_[name] = Known{IdentityOf(version), due};
    byDue_.emplace(due, name);
}

void WaitingJobs::Forget(const std::string &name) {
    const auto known = byName_.find(name);
    if (known == byName_.end())
        return;
    byDue_.erase({known->second.due, name});
    byName_.erase(known);
}

void WaitingJobs::ForgetExcept(const std::set<std::string> &present) {
    for (auto it = byName_.begin(); it != byName_.end();) {
        if (present.count(it->first)) {
            ++it;
            continue;
        }
        // The pair is built from the entry, so it must be erased before the entry is.
        byDue_.erase({it->second.due, it->first});
        it = byName_.erase(it);
    }
}

std::vector<std::string> WaitingJobs::DueAt(std::time_t moment) const {
    std::vector<std::string> due;
    for (auto it = byDue_.begin(); it != byDue_.end() && it->first <= moment; ++it)
        due.push_back(it->second);
    return due;
}

std::time_t WaitingJobs::NextDue(std::time_t never) const { return byDue_.empty() ? never : byDue_.begin()->first; }
