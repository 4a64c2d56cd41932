// Joined: one text after another, for messages and trace lines built from views.
#pragma once

#include <string>
#include <string_view>

namespace voklink {

inline std::string Joined(std::string_view first, std::string_view second) {
    std::string text;
    text.reserve(first.size() + second.size());
    text.append(first).append(second);
    return text;
}

} // namespace voklink
