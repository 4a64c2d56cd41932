// RecordingDialogs: a Dialogs double that records every box shown and answers from a queue.
#pragma once

#include "platform/Dialogs.h"

#include <deque>
#include <string>
#include <vector>

namespace voklink::testing {

struct ShownBox {
    std::string text;
    std::string title;
    MessageButtons buttons = MessageButtons::Ok;
    bool warning = false;
    bool input = false; // an input box; text is then the prompt
    std::string defaultAnswer;
    int x = -1;
    int y = -1;
};

class RecordingDialogs final : public Dialogs {
  public:
    std::vector<ShownBox> shown;
    std::deque<MessageAnswer> answers; // for message boxes; empty: Ok / Yes
    std::deque<std::string> inputs;    // for input boxes; empty: "" (cancelled)

    MessageAnswer ShowMessage(const std::string& text, const std::string& title,
                              MessageButtons buttons, bool warning) override {
        shown.push_back({text, title, buttons, warning, false, {}, -1, -1});
        if (!answers.empty()) {
            const auto answer = answers.front();
            answers.pop_front();
            return answer;
        }
        return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Yes;
    }

    std::string InputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultAnswer, int x, int y) override {
        shown.push_back({prompt, title, MessageButtons::Ok, false, true, defaultAnswer, x, y});
        if (inputs.empty())
            return {};
        auto answer = inputs.front();
        inputs.pop_front();
        return answer;
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& box : shown)
            texts.push_back(box.text);
        return texts;
    }
};

} // namespace voklink::testing
