// BoardProtocolFuzz: the simulated board with any code image in its ROM, sent any reports
// (any length, any bytes) and read with buffers of any size.
#include "FuzzSupport.h"
#include "board/BoardEvents.h"
#include "board/SimulatedBoard.h"
#include "board/SimulatedBoardBackend.h"
#include "link/Protocol.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

using voklink::fuzz::Expect;

// The input: a length byte, that many bytes (up to 2 KB) of code image, then reports, each a
// length byte (low nibble: report length, high nibble: read buffer length) and its bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    voklink::SimulatedBoard board;
    voklink::SimulatedBoardBackend backend(board);
    auto device = backend.Open(voklink::SimulatedBoardBackend::kDevicePath);
    Expect(device != nullptr, "the simulated board opens");

    std::size_t at = 0;
    const std::size_t imageLength =
        size == 0 ? 0 : std::min<std::size_t>(std::size_t{data[at++]} * 8, size - 1);
    for (std::size_t i = 0; i < imageLength && i < 2048; ++i)
        board.Memory().SetRom(static_cast<std::uint16_t>(i), data[at + i]);
    at += imageLength;

    while (at < size) {
        const std::uint8_t lengths = data[at++];
        const std::size_t reportLength = std::min<std::size_t>(lengths & 0x0F, size - at);
        std::vector<std::uint8_t> report(data + at, data + at + reportLength);
        at += reportLength;
        // Half of the reports name a command, so the protocol gets past its first byte.
        if (report.size() > 1 && (lengths & 0x80) != 0)
            report[1] = static_cast<std::uint8_t>(report[1] % 16);
        device->Write(report);
        std::vector<std::uint8_t> buffer((lengths >> 4) & 0x07 ? ((lengths >> 4) & 0x07) + 2 : 0);
        const auto result = device->Read(buffer, 0);
        Expect(result.length <= buffer.size(), "a read stays inside its buffer");
        Expect(board.PendingEvents() <= voklink::EventQueue::kCapacity,
               "the event queue is bounded");
        Expect(board.PendingReplies() <= voklink::SimulatedBoard::kReplyCapacity,
               "the reply queue is bounded");
    }
    return 0;
}
