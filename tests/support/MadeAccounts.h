#pragma once

#include "support/ShellCommand.h"

#include <grp.h>
#include <pwd.h>
#include <string>
#include <unistd.h>

// Groups and accounts made for one test in the machine's group and user databases (groupadd,
// useradd), each removed again when it goes out of scope: an account before the group that is its
// primary group, so declare the groups first. Each name holds the process id, so that tests running
// at once never share one. Only root can make them; elsewhere the tests that need them skip.
namespace MadeAccounts {

// Why no group or account can be made here; empty when they can.
inline std::string Unavailable() {
    if (geteuid() != 0) {
        return "only root can make groups and accounts; the tests run as uid " + std::to_string(geteuid());
    }
    return access("/usr/sbin/groupadd", X_OK) == 0 && access("/usr/sbin/useradd", X_OK) == 0
               ? ""
               : "groupadd and useradd are not installed";
}

inline std::string UniqueName(const std::string& suffix) {
    return "lwt" + std::to_string(getpid()) + suffix;
}

// A group whose member list names `members` (comma-separated account names, "" for none); with
// `sameNumberAs`, a second entry of that group's number under a name of its own (groupadd -o).
class Group {
public:
    Group(const std::string& suffix, const std::string& members = "", const Group* sameNumberAs = nullptr)
        : name_(UniqueName(suffix)) {
        const std::string number =
            sameNumberAs != nullptr ? "-o -g " + std::to_string(sameNumberAs->Gid()) + " " : "";
        ShellCommand made = ShellCommand::Run("/usr/sbin/groupadd " + number +
                                              (members.empty() ? "" : "-U " + members) + " " + name_);
        const group* entry = getgrnam(name_.c_str());
        made_ = made.exitCode == 0 && entry != nullptr;
        failure_ = made.output;
        gid_ = made_ ? entry->gr_gid : 0;
    }
    ~Group() {
        if (made_) {
            ShellCommand::Run("/usr/sbin/groupdel " + name_);
        }
    }
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    bool Made() const { return made_; }
    const std::string& Failure() const { return failure_; }
    const std::string& Name() const { return name_; }
    gid_t Gid() const { return gid_; }

    // Sets the member list to `members` (as the constructor takes them).
    bool SetMembers(const std::string& members) {
        return ShellCommand::Run("/usr/bin/gpasswd -M '" + members + "' " + name_).exitCode == 0;
    }

private:
    std::string name_;
    std::string failure_;
    bool made_ = false;
    gid_t gid_ = 0;
};

// An account without a home or a shell whose primary group is `primary`.
class Account {
public:
    Account(const std::string& suffix, const Group& primary) : name_(UniqueName(suffix)) {
        ShellCommand made = ShellCommand::Run("/usr/sbin/useradd -M -N -s /usr/sbin/nologin -g " +
                                              primary.Name() + " " + name_);
        const passwd* entry = getpwnam(name_.c_str());
        made_ = made.exitCode == 0 && entry != nullptr;
        failure_ = made.output;
        uid_ = made_ ? entry->pw_uid : 0;
    }
    ~Account() {
        if (made_) {
            ShellCommand::Run("/usr/sbin/userdel " + name_);
        }
    }
    Account(const Account&) = delete;
    Account& operator=(const Account&) = delete;

    bool Made() const { return made_; }
    const std::string& Failure() const { return failure_; }
    const std::string& Name() const { return name_; }
    uid_t Uid() const { return uid_; }

private:
    std::string name_;
    std::string failure_;
    bool made_ = false;
    uid_t uid_ = 0;
};

} // namespace MadeAccounts
