// SilentDialogs: message and input boxes for benchmarks, which have nobody to ask: every box
// is answered with OK, every input box with nothing.
#pragma once

#include "platform/Dialogs.h"

namespace voklink {

class SilentDialogs final : public Dialogs {
  public:
    MessageAnswer ShowMessage(const std::string&, const std::string&, MessageButtons,
                              bool) override {
        return MessageAnswer::Ok;
    }
    std::string InputBox(const std::string&, const std::string&, const std::string&, int,
                         int) override {
        return {};
    }
};

} // namespace voklink
