// RunWindow: the debugger window as the Run command fills it before showing it.
#pragma once

#include "debugger/DebuggerWindow.h"

#include <string>
#include <vector>

namespace voklink {

class RunWindow : public DebuggerWindow {
  public:
    // The list of chg, the register chooser; the text in its box stays as it is.
    virtual void FillRegisterChooser(const std::vector<std::string>& entries) = 0;
};

} // namespace voklink
