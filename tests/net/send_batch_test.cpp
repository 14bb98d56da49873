// The sends of a broadcast, batched or plain: each message its own send with its own result, a
// full socket answering at once, a broken one failing without a signal.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <asio/ip/tcp.hpp>
#include <cerrno>
#include <string>
#include <vector>

#include "net/send_batch.h"

namespace orvel {
namespace {

using namespace std::string_literals;

// Both ends of one loopback TCP connection.
struct LoopbackPair {
    asio::io_context context;
    asio::ip::tcp::acceptor listener{context, {asio::ip::address_v4::loopback(), 0}};
    asio::ip::tcp::socket sending{context}, receiving{context};
    int sender = -1, receiver = -1;
    LoopbackPair() {
        sending.connect(listener.local_endpoint());
        listener.accept(receiving);
        sender = sending.native_handle();
        receiver = receiving.native_handle();
    }
    std::string Received(std::size_t count) const {
        std::string bytes(count, '\0');
        std::size_t got = 0;
        for (ssize_t n; got < count && (n = ::recv(receiver, bytes.data() + got, count - got, 0)) > 0;) got += static_cast<std::size_t>(n);
        bytes.resize(got);
        return bytes;
    }
    // Sends until the kernel takes no more.
    void Fill() const {
        const std::string block(65536, 'f');
        while (::send(sender, block.data(), block.size(), SendFlags()) > 0) {
        }
    }
};

struct SendBatches : testing::TestWithParam<SendMethod> {
    std::unique_ptr<SendBatch> batch = MakeSendBatch(GetParam());
};

TEST_P(SendBatches, EachMessageGoesToItsOwnSocketWithItsOwnResultInOrder) {
    LoopbackPair a, b, c;
    const std::string first = "da\0"s, second = std::string(200, 'b') + '\0', third = "u\0"s;
    for (int round = 0; round < 3; ++round) {  // a batch is empty again after each submission
        batch->Add(a.sender, first);
        batch->Add(b.sender, second);
        batch->Add(c.sender, third);
        const auto results = batch->Submit();
        ASSERT_EQ(results.size(), 3u);
        EXPECT_EQ(results[0], 3);
        EXPECT_EQ(results[1], 201);
        EXPECT_EQ(results[2], 2);
        EXPECT_EQ(a.Received(3), first);
        EXPECT_EQ(b.Received(201), second);
        EXPECT_EQ(c.Received(2), third);
    }
}

TEST_P(SendBatches, AFullSocketAnswersAtOnceAndABrokenOneFailsWithoutASignal) {
    LoopbackPair full, broken, fine;
    full.Fill();
    ::shutdown(broken.sender, SHUT_WR);
    const std::string message = "d" + std::string(40, 'm') + '\0';
    batch->Add(full.sender, message);
    batch->Add(broken.sender, message);
    batch->Add(fine.sender, message);
    const auto results = batch->Submit();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0], -EAGAIN) << "never waits for the peer to read";
    EXPECT_EQ(results[1], -EPIPE);
    EXPECT_EQ(results[2], static_cast<std::int64_t>(message.size()));
}

// More sends than one submission holds: they go in several, still each its own and in order.
TEST_P(SendBatches, ABatchLargerThanOneSubmissionKeepsItsOrder) {
    LoopbackPair pair;
    std::vector<std::string> messages;
    std::string expected;
    for (int i = 0; i < 100; ++i) {
        messages.push_back("d" + std::to_string(i) + '\0');
        expected += messages.back();
    }
    for (const std::string& message : messages) batch->Add(pair.sender, message);
    const auto results = batch->Submit();
    ASSERT_EQ(results.size(), messages.size());
    for (std::size_t i = 0; i < messages.size(); ++i) EXPECT_EQ(results[i], static_cast<std::int64_t>(messages[i].size())) << i;
    EXPECT_EQ(pair.Received(expected.size()), expected);
}

TEST_P(SendBatches, TheDescriptionNamesTheMethodInUse) {
    const std::string& line = batch->Description();
    if (GetParam() == SendMethod::Plain) EXPECT_NE(line.find("plain sends"), std::string::npos) << line;
    // Where the kernel refuses io_uring, the line says so instead.
    else EXPECT_TRUE(line.find("io_uring, ") != std::string::npos || line.find("io_uring unavailable: ") != std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(BothMethods, SendBatches, testing::Values(SendMethod::Batched, SendMethod::Plain),
                         [](const auto& info) { return std::string(info.param == SendMethod::Plain ? "Plain" : "Batched"); });

}  // namespace
}  // namespace orvel
