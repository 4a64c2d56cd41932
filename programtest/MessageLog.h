// MessageLog: the debugger's message boxes during a test, kept as texts for the verdict; a
// question is answered No, so nothing waits for a person.
#pragma once

#include "platform/Dialogs.h"

#include <string>
#include <vector>

namespace voklink {

class MessageLog final : public Dialogs {
  public:
    MessageAnswer ShowMessage(const std::string& text, const std::string&, MessageButtons buttons,
                              bool) override {
        texts_.push_back(text);
        return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
    }
    std::string InputBox(const std::string&, const std::string&, const std::string&, int,
                         int) override {
        return {};
    }

    const std::vector<std::string>& Texts() const { return texts_; }

  private:
    std::vector<std::string> texts_;
};

} // namespace voklink
