// CommandLineDialogs: message boxes of a command-line tool, printed as "FILE:LINE: text".
#include "CommandLineDialogs.h"

#include "MessageText.h"

#include <utility>

namespace voklink {

CommandLineDialogs::CommandLineDialogs(std::string fileName, std::ostream& errors,
                                       std::function<int()> lineNumber)
    : fileName_(std::move(fileName)), errors_(errors), lineNumber_(std::move(lineNumber)) {}

void CommandLineDialogs::Print(const std::string& text) {
    ++messagesShown_;
    errors_ << fileName_;
    if (const int line = lineNumber_(); line > 0) // before the first line there is none to name
        errors_ << ":" << line;
    errors_ << ": " << MessageText(text) << "\n"; // UTF-8, as the terminal shows it
}

MessageAnswer CommandLineDialogs::ShowMessage(const std::string& text, const std::string&,
                                              MessageButtons buttons, bool) {
    Print(text);
    // Nobody is there to answer: take the first button.
    return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Yes;
}

std::string CommandLineDialogs::InputBox(const std::string& prompt, const std::string&,
                                         const std::string&, int, int) {
    Print(prompt);
    return {}; // as if cancelled
}

} // namespace voklink
