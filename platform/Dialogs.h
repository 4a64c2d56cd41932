// Dialogs: the message and input boxes through which the Qt-free core talks to the user.
#pragma once

#include <string>

namespace voklink {

enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

// Texts are UTF-8 both ways, as the system names files and as users type, so a path or a typed
// text shows exactly as it is whatever its letters. The core, which holds Windows-1252 like the
// source files, converts its own texts where it hands them over (Windows1252ToUtf8).
class Dialogs {
  public:
    virtual ~Dialogs() = default;

    // A modal message box. An empty title means the application title "Voklink".
    virtual MessageAnswer ShowMessage(const std::string& text, const std::string& title = {},
                                      MessageButtons buttons = MessageButtons::Ok,
                                      bool warning = false) = 0;

    // A modal input box; returns the text entered, "" when the user cancelled.
    // x and y place it on the screen (in twips, as the callers pass them); negative: centred.
    virtual std::string InputBox(const std::string& prompt, const std::string& title = {},
                                 const std::string& defaultAnswer = {}, int x = -1, int y = -1) = 0;
};

inline const char* const kApplicationTitle = "Voklink";

} // namespace voklink
