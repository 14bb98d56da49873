/*
 * Gives a test both ends of a local Unix stream connection: the code under test takes near, and
 * Send writes bytes into far as if a peer sent them.
 */
#pragma once

#include <sys/socket.h>

#include <string_view>

#include "net/socket.h"

namespace orvel::test {

// Two connected stream sockets in this process.
struct SocketPair {
    Socket near, far;
    SocketPair() {
        int fds[2];
        // If socketpair fails, both Sockets stay as default-constructed.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0) {
            near = Socket(fds[0]);
            far = Socket(fds[1]);
        }
    }
    void Send(std::string_view bytes) {
        far.Send({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    }
};

}  // namespace orvel::test
