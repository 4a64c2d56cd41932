// MessageFraming: cutting a byte stream into the Language Server Protocol's messages, each a
// header with its Content-Length, an empty line and that many bytes of JSON.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace voklink {

// One message's body, or what was wrong with the bytes where one should have been.
struct Frame {
    std::string Body;
    std::string Fault; // "" for a message
};

// Bytes go in as they arrive, messages come out whole. A fault never stops the reader: the
// bytes at fault are dropped and reading goes on at the next header.
class FrameReader {
  public:
    static constexpr std::size_t kMaxHeader = std::size_t{8} * 1024;
    static constexpr std::size_t kMaxBody = std::size_t{64} * 1024 * 1024;

    void Feed(std::string_view bytes);
    // The next message or fault; nullopt until more bytes are needed.
    std::optional<Frame> Next();

  private:
    std::string buffer_;
    std::size_t read_ = 0; // bytes of buffer_ already taken
    std::size_t skip_ = 0; // bytes still to drop of a body too large to keep
};

// The header and the body of a message to send.
std::string FramedMessage(std::string_view body);

} // namespace voklink
