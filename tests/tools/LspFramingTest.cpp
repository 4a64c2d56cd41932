// The language server's framing: messages split and joined, and the faults it gets back in
// step after — a missing or wrong Content-Length, noise, headers and bodies too large.
#include "MessageFraming.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace voklink {
namespace {

// Every frame the reader gives for the bytes, each as its body or "fault: " and the fault.
std::vector<std::string> Frames(FrameReader& reader, std::string_view bytes) {
    reader.Feed(bytes);
    std::vector<std::string> frames;
    while (std::optional<Frame> frame = reader.Next())
        frames.push_back(frame->Fault.empty() ? frame->Body : "fault: " + frame->Fault);
    return frames;
}

std::vector<std::string> Frames(std::string_view bytes) {
    FrameReader reader;
    return Frames(reader, bytes);
}

using Bodies = std::vector<std::string>;

TEST(LspFraming, JoinedMessagesComeOutOneByOne) {
    EXPECT_EQ(Frames("Content-Length: 2\r\n\r\n{}Content-Length: 3\r\n\r\n[1]"),
              (Bodies{"{}", "[1]"}));
    // Other header fields, any case of the name, blanks around the value.
    EXPECT_EQ(Frames("Content-Type: application/vscode-jsonrpc; charset=utf-8\r\n"
                     "content-length:  4 \r\n\r\nnull"),
              (Bodies{"null"}));
}

TEST(LspFraming, AMessageSplitAnywhereWaitsForItsLastByte) {
    const std::string message = "Content-Length: 7\r\n\r\n{\"a\":1}";
    for (std::size_t cut = 0; cut <= message.size(); ++cut) {
        FrameReader reader;
        const std::vector<std::string> first = Frames(reader, message.substr(0, cut));
        const std::vector<std::string> second = Frames(reader, message.substr(cut));
        if (cut == message.size()) {
            EXPECT_EQ(first, (Bodies{"{\"a\":1}"}));
            EXPECT_TRUE(second.empty());
        } else {
            EXPECT_TRUE(first.empty()) << cut;
            EXPECT_EQ(second, (Bodies{"{\"a\":1}"})) << cut;
        }
    }
    // Byte by byte.
    FrameReader reader;
    std::vector<std::string> all;
    for (const char c : message + message) {
        for (std::string& body : Frames(reader, std::string(1, c)))
            all.push_back(std::move(body));
    }
    EXPECT_EQ(all, (Bodies{"{\"a\":1}", "{\"a\":1}"}));
}

TEST(LspFraming, FaultsAreReportedAndReadingGoesOn) {
    struct Case {
        const char* what;
        std::string bytes;
        Bodies frames;
    };
    const std::string next = "Content-Length: 2\r\n\r\n{}";
    const Case cases[] = {
        {"no Content-Length",
         "Content-Type: x\r\n\r\n" + next,
         {"fault: header without a valid Content-Length", "{}"}},
        {"a Content-Length that is no number",
         "Content-Length: 1e3\r\n\r\n" + next,
         {"fault: header without a valid Content-Length", "{}"}},
        {"a negative Content-Length",
         "Content-Length: -2\r\n\r\n" + next,
         {"fault: header without a valid Content-Length", "{}"}},
        {"a Content-Length too short: the rest of the body is noise",
         "Content-Length: 3\r\n\r\n{\"a\":1}" + next,
         {"{\"a", "fault: bytes outside a message", "{}"}},
        {"noise before a header", "hello\r\n" + next, {"fault: bytes outside a message", "{}"}},
        {"noise on the header's line",
         "xyzContent-Length: 2\r\n\r\n{}",
         {"fault: bytes outside a message", "{}"}},
        {"a header line without a colon",
         "garbage\r\n\r\n" + next,
         {"fault: header without a valid Content-Length", "{}"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Frames(c.bytes), c.frames) << c.what;
    }
}

TEST(LspFraming, TooLargeIsDroppedWithoutWaitingForIt) {
    FrameReader reader;
    // A header that never ends is cut off once it is longer than any header may be.
    const std::string endless(FrameReader::kMaxHeader + 10, 'x');
    EXPECT_EQ(Frames(reader, endless), (Bodies{"fault: header too long"}));
    EXPECT_EQ(Frames(reader, "Content-Length: 2\r\n\r\n{}"), (Bodies{"{}"}));

    // A body above the limit is announced as a fault at once and its bytes are skipped as they
    // come, without being kept.
    const std::string large =
        "Content-Length: " + std::to_string(FrameReader::kMaxBody + 1) + "\r\n\r\n";
    EXPECT_EQ(Frames(reader, large + "abc"), (Bodies{"fault: message larger than 67108864 bytes"}));
    std::string rest(FrameReader::kMaxBody + 1 - 3, 'z');
    rest += "Content-Length: 4\r\n\r\nnull";
    EXPECT_EQ(Frames(reader, rest), (Bodies{"null"}));
}

TEST(LspFraming, FramedMessageCountsBytes) {
    EXPECT_EQ(FramedMessage("{\"x\":\"\xC3\xA9\"}"),
              "Content-Length: 10\r\n\r\n{\"x\":\"\xC3\xA9\"}");
}

} // namespace
} // namespace voklink
