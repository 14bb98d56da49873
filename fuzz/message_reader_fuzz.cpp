// The framing of a connection's byte stream, fed in pieces as TCP might deliver them.
#include <algorithm>

#include "net/message_reader.h"

namespace {

// Hands out the input in chunks whose sizes come from the input itself.
class ChunkedSource : public orvel::ByteSource {
public:
    ChunkedSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    int Receive(std::span<std::uint8_t> into, std::optional<orvel::Millis>) override {
        if (offset_ >= size_) return 0;
        const std::size_t chunk = std::min({static_cast<std::size_t>(data_[offset_] % 37) + 1, into.size(), size_ - offset_});
        std::copy_n(data_ + offset_, chunk, into.begin());
        offset_ += chunk;
        return static_cast<int>(chunk);
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvel;
    ChunkedSource source(data, size);
    MessageReader reader(source);
    std::string message;
    // An admission, then the session phase, until the stream ends or breaks.
    const auto deadline = std::chrono::steady_clock::now() + Millis(1000);
    ReadStatus status = reader.LoginRequest(message, deadline, Millis(0));
    if (status == ReadStatus::Message) status = reader.Reply(message, deadline);
    if (status == ReadStatus::Message) status = reader.KeyConfirmation(message, deadline);
    if (status == ReadStatus::Message) status = reader.Text(message, deadline);
    while (status == ReadStatus::Message) {
        if (message.size() > MessageLimit) __builtin_trap();
        status = reader.Session(message);
    }
    return 0;
}
