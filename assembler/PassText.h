// PassText: small text helpers of the passes that work on views without building strings.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace voklink {

// One text after another, for messages and trace lines built from views.
inline std::string Joined(std::string_view first, std::string_view second) {
    std::string text;
    text.reserve(first.size() + second.size());
    text.append(first).append(second);
    return text;
}

constexpr char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c;
}

// True when the text in upper case is the keyword (itself in upper case and ASCII). Upper
// case never turns a character outside ASCII into one inside it, nor the other way round,
// so comparing the ASCII letters alone gives what comparing Assembler::UpperCase gives.
constexpr bool IsKeyword(std::string_view text, std::string_view keyword) {
    if (text.size() != keyword.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (AsciiUpper(text[i]) != keyword[i])
            return false;
    }
    return true;
}

// A field in upper case for the mnemonic lookup, kept on the stack. Mnemonics are ASCII, so a
// field that differs from Assembler::UpperCase only outside ASCII finds the same slot (none).
class MnemonicText {
  public:
    explicit MnemonicText(std::string_view field) {
        if (field.size() > buffer_.size()) {
            long_.assign(field);
            for (char& c : long_)
                c = AsciiUpper(c);
            text_ = long_;
            return;
        }
        for (std::size_t i = 0; i < field.size(); ++i)
            buffer_[i] = AsciiUpper(field[i]);
        text_ = std::string_view(buffer_.data(), field.size());
    }
    MnemonicText(const MnemonicText&) = delete;
    MnemonicText& operator=(const MnemonicText&) = delete;

    std::string_view Text() const { return text_; }

  private:
    std::array<char, 24> buffer_{};
    std::string long_;
    std::string_view text_;
};

} // namespace voklink
