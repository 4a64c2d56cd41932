// OrdinaryUser: while it lives, files are opened and created with the rights of an ordinary
// user, so a test run by root meets the refusals a user meets (root may write anywhere).
#pragma once

#include <sys/fsuid.h>
#include <unistd.h>

namespace voklink::testing {

class OrdinaryUser {
  public:
    static constexpr uid_t kNobody = 65534;

    OrdinaryUser() {
        if (geteuid() == 0) {
            setfsgid(kNobody);
            setfsuid(kNobody);
            changed_ = true;
        }
    }
    ~OrdinaryUser() {
        if (changed_) {
            setfsuid(0);
            setfsgid(0);
        }
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

  private:
    bool changed_ = false;
};

} // namespace voklink::testing
