// DialogsProxy: each box is one call on the user-interface thread.
#include "platform/DialogsProxy.h"

#include "platform/UiBridge.h"

namespace voklink {
namespace {

// The answer that ends the question without going on.
MessageAnswer Unanswered(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Cancel;
    default:
        return MessageAnswer::Ok;
    }
}

} // namespace

MessageAnswer DialogsProxy::ShowMessage(const std::string& text, const std::string& title,
                                        MessageButtons buttons, bool warning) {
    return ui_.Call<MessageAnswer>(
        // Copies: the box may still be open when a closing bridge has let the caller go on.
        [&dialogs = dialogs_, text, title, buttons, warning] {
            return dialogs.ShowMessage(text, title, buttons, warning);
        },
        Unanswered(buttons));
}

std::string DialogsProxy::InputBox(const std::string& prompt, const std::string& title,
                                   const std::string& defaultAnswer, int x, int y) {
    return ui_.Call<std::string>(
        [&dialogs = dialogs_, prompt, title, defaultAnswer, x, y] {
            return dialogs.InputBox(prompt, title, defaultAnswer, x, y);
        },
        std::string());
}

} // namespace voklink
