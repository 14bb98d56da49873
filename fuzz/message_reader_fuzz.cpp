// The framing of a connection's byte stream, fed in pieces as TCP might deliver them.
#include <algorithm>

#include "net/message_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvel;
    MessageReader reader;
    std::string message;
    // An admission, then the session phase; chunk sizes come from the input itself.
    const Expect steps[] = {Expect::LoginRequest, Expect::Reply, Expect::KeyConfirmation, Expect::Text};
    std::size_t step = 0;
    for (std::size_t offset = 0; offset < size;) {
        const std::size_t chunk = std::min(static_cast<std::size_t>(data[offset] % 37) + 1, size - offset);
        reader.Append(std::string_view(reinterpret_cast<const char*>(data) + offset, chunk));
        offset += chunk;
        for (;;) {
            const Expect expect = step < std::size(steps) ? steps[step] : Expect::Session;
            const ReadStatus status = reader.Next(expect, message);
            if (status == ReadStatus::Broken) return 0;
            if (status != ReadStatus::Message) break;
            if (message.size() > MessageLimit) __builtin_trap();
            ++step;
        }
        if (step == 0 && reader.TakePausedLoginRequest(message)) ++step;
    }
    return 0;
}
