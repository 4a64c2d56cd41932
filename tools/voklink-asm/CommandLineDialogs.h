// CommandLineDialogs: message boxes of a command-line tool, printed as "FILE:LINE: text"
// ("FILE: text" when no line is being read).
#pragma once

#include "platform/Dialogs.h"

#include <functional>
#include <ostream>
#include <string>

namespace voklink {

class CommandLineDialogs final : public Dialogs {
  public:
    // lineNumber tells the line being processed when a message is shown.
    CommandLineDialogs(std::string fileName, std::ostream& errors, std::function<int()> lineNumber);

    MessageAnswer ShowMessage(const std::string& text, const std::string& title,
                              MessageButtons buttons, bool warning) override;
    std::string InputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultAnswer, int x, int y) override;

    int MessagesShown() const { return messagesShown_; }

  private:
    void Print(const std::string& text);

    std::string fileName_;
    std::ostream& errors_;
    std::function<int()> lineNumber_;
    int messagesShown_ = 0;
};

} // namespace voklink
