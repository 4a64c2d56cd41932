// MessageFraming: headers, bodies and getting back in step after bytes that are neither.
#include "MessageFraming.h"

#include <algorithm>
#include <cctype>

namespace voklink {
namespace {

constexpr std::string_view kLengthName = "content-length:";

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The Content-Length of a header block: the value, or nullopt when it is missing or no
// number. `tooLarge` tells a number above the limit.
std::optional<std::size_t> ContentLength(std::string_view header, bool& tooLarge) {
    const std::string lower = Lower(header);
    std::size_t at = 0;
    while (at <= lower.size()) {
        std::size_t end = lower.find("\r\n", at);
        if (end == std::string::npos)
            end = lower.size();
        const std::string_view line = std::string_view(lower).substr(at, end - at);
        if (line.starts_with(kLengthName)) {
            const std::string_view value = Trimmed(line.substr(kLengthName.size()));
            if (value.empty() || value.size() > 12 ||
                !std::all_of(value.begin(), value.end(),
                             [](unsigned char c) { return std::isdigit(c) != 0; }))
                return std::nullopt;
            const std::size_t length = std::stoull(std::string(value));
            tooLarge = length > FrameReader::kMaxBody;
            return length;
        }
        at = end + 2;
    }
    return std::nullopt;
}

// True when every line is a header field, "Name: value".
bool HeaderLines(std::string_view lines) {
    std::size_t at = 0;
    while (at <= lines.size()) {
        std::size_t end = lines.find("\r\n", at);
        if (end == std::string::npos)
            end = lines.size();
        const std::string_view line = lines.substr(at, end - at);
        const std::size_t colon = line.find(':');
        if (colon == 0 || colon == std::string::npos ||
            !std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon),
                         [](unsigned char c) { return std::isalnum(c) != 0 || c == '-'; }))
            return false;
        at = end + 2;
    }
    return true;
}

} // namespace

void FrameReader::Feed(std::string_view bytes) {
    if (read_ > 0) {
        buffer_.erase(0, read_);
        read_ = 0;
    }
    if (skip_ > 0) {
        const std::size_t dropped = std::min(skip_, bytes.size());
        skip_ -= dropped;
        bytes.remove_prefix(dropped);
    }
    buffer_.append(bytes);
}

std::optional<Frame> FrameReader::Next() {
    const std::string_view rest = std::string_view(buffer_).substr(read_);
    if (rest.empty())
        return std::nullopt;
    const std::size_t headerEnd = rest.find("\r\n\r\n");
    if (headerEnd == std::string::npos || headerEnd > kMaxHeader) {
        if (rest.size() <= kMaxHeader + 4)
            return std::nullopt;
        // Go on at the next header, if one has come.
        const std::size_t next = Lower(rest).find(kLengthName, 1);
        read_ += next != std::string::npos ? next : rest.size();
        return Frame{{}, "header too long"};
    }
    const std::string_view header = rest.substr(0, headerEnd);
    // Bytes before the header's first line are no message (the rest of a body longer than its
    // Content-Length said, or noise): drop them, and read the header that follows.
    const std::size_t lengthAt = Lower(header).find(kLengthName);
    if (lengthAt != std::string::npos && lengthAt > 0) {
        const bool lineStart = header.substr(lengthAt - 2, 2) == "\r\n";
        if (!lineStart || !HeaderLines(header.substr(0, lengthAt - 2))) {
            read_ += lengthAt;
            return Frame{{}, "bytes outside a message"};
        }
    }
    bool tooLarge = false;
    const std::optional<std::size_t> length = ContentLength(header, tooLarge);
    if (!length) {
        read_ += headerEnd + 4;
        return Frame{{}, "header without a valid Content-Length"};
    }
    if (tooLarge) {
        read_ += headerEnd + 4;
        const std::size_t present = std::min(*length, buffer_.size() - read_);
        read_ += present;
        skip_ = *length - present;
        return Frame{{}, "message larger than " + std::to_string(kMaxBody) + " bytes"};
    }
    if (rest.size() - headerEnd - 4 < *length)
        return std::nullopt;
    Frame frame{std::string(rest.substr(headerEnd + 4, *length)), {}};
    read_ += headerEnd + 4 + *length;
    return frame;
}

std::string FramedMessage(std::string_view body) {
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

} // namespace voklink
