// The chat-message and user-list readers.
#include "net/wire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvel;
    static const SessionKeys keys{{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}};
    static Shuffler shuffler(keys.serverKey);
    const std::string_view message(reinterpret_cast<const char*>(data), size);
    if (const auto line = ReadChatMessage(message, keys, shuffler)) {
        // What a relay does with the line: seal it again for the next hop.
        MakeChatMessage(*line, keys, shuffler);
    }
    ParticipantNames names;
    if (ReadUserList(message, names)) {
        for (const std::string& name : names)
            if (name.size() > ParticipantNameMax) __builtin_trap();
    }
    return 0;
}
