// CommandLineDialogs: message boxes of a command-line tool, printed as "FILE:LINE: text".
#include "CommandLineDialogs.h"

#include "platform/Windows1252.h"

#include <utility>

namespace voklink {

CommandLineDialogs::CommandLineDialogs(std::string fileName, std::ostream& errors,
                                       std::function<int()> lineNumber)
    : fileName_(std::move(fileName)), errors_(errors), lineNumber_(std::move(lineNumber)) {}

MessageAnswer CommandLineDialogs::ShowMessage(const std::string& text, const std::string&,
                                              MessageButtons buttons, bool) {
    ++messagesShown_;
    errors_ << fileName_ << ":" << lineNumber_() << ": " << Windows1252ToUtf8(text) << "\n";
    // Nobody is there to answer: take the first button.
    return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Yes;
}

std::string CommandLineDialogs::InputBox(const std::string& prompt, const std::string&,
                                         const std::string&, int, int) {
    ++messagesShown_;
    errors_ << fileName_ << ":" << lineNumber_() << ": " << Windows1252ToUtf8(prompt) << "\n";
    return {}; // as if cancelled
}

} // namespace voklink
