// Every server-side and client-side check of received login messages.
#include <algorithm>

#include "fuzz_state.h"
#include "net/handshake.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvel;
    // An empty input has no selector byte; the body is everything after the first byte.
    if (size == 0) return 0;
    OrvelState& state = fuzz::ServerState();
    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
    MessageBytes buffer{};
    // The buffer starts zeroed, so a short body is padded with zeros and a long one is cut to the
    // buffer's size.
    std::copy_n(body.begin(), std::min(body.size(), buffer.size()), buffer.begin());
    switch (data[0] % 4) {
        case 0:
            // Backward undoes the Forward shuffle that make_seeds applies to its request seed.
            ShuffleLoginRequest(buffer, ShuffleDirection::Backward);
            CheckLoginRequest(state, std::string_view(reinterpret_cast<const char*>(buffer.data()), buffer.size()));
            break;
        case 1:
            // Entry 0 is read under the session lock, which is released before the shuffle runs.
            ShuffleChallenge(buffer, [&state] {
                MutexLock lock(state.sessionMutex);
                return state.addressBook.book.Entry(0).SecretKey();
            }(), ShuffleDirection::Backward);
            CheckChallenge(state, buffer);
            break;
        case 2:
            // The confirmation sees at most 14 bytes, fewer when the body is shorter.
            CheckKeyConfirmation(state, std::span(buffer).first(std::min<std::size_t>(body.size(), 14)), 1);
            break;
        default:
            // The guest request is parsed from the uncut body, not the buffer.
            if (const auto guest = ParseGuestRequest(body)) AcceptGuest(state, *guest);
            fuzz::ForgetGuests(state);
            break;
    }
    return 0;
}
