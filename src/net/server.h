#pragma once

#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "net/admission.h"
#include "net/network_thread.h"
#include "net/port_mapping.h"
#include "net/room.h"
#include "net/state.h"

namespace orvel {

class ServerCore;

// Whether the server asks the router in front of it to forward its port, and how.
struct PortMappingRequest {
    bool enabled = false;
    std::string routerUrl;  // see FindRouter; empty to search the network
    PortMappingTimes times;
};

// Server mode: callers are admitted side by side on the network thread, and the admitted ones
// chat in the room. Every call returns at once; the work is done on the network thread.
class Server {
public:
    Server(OrvelState& state, NetworkThread& network);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Opens the state's port here and starts admitting; false (with its line in the chat) when
    // the port cannot be opened.
    bool Start();
    // Why Start() failed; std::errc::address_in_use when another program holds the port.
    std::error_code StartError() const { return startError_; }
    // The port really listened on (the state's port, or the one the system chose for port 0).
    std::uint16_t Port() const { return port_; }

    // A line of the server user's own: to every client, then into the message buffer.
    void SendLine(std::string line);
    // Removes one client (its address-book index) with the removal notice, or every client
    // without one (-1).
    void DisconnectClient(int entry);
    // Ends every admission, question and session at once; the destructor does it too.
    void Stop();

    // Set before Start().
    AdmissionTimes admissionTimes;
    MemberLimits memberLimits;
    // Off unless the front end turns it on. How it went is a system line in the chat and then
    // this call, on the network thread, unless the server has stopped by then.
    PortMappingRequest portMapping;
    std::function<void(const PortMappingReport&)> onPortMapping;
    SendMethod sendMethod = SendMethod::Batched;

    // After Start(): the send method in use, and why, as one line.
    const std::string& SendDescription() const { return sendDescription_; }

private:
    void StartPortMapping(const std::shared_ptr<ServerCore>& core);

    OrvelState& state_;
    NetworkThread& network_;
    std::shared_ptr<ServerCore> core_;
    std::unique_ptr<PortMapping> mapping_;
    std::uint16_t port_ = 0;
    std::error_code startError_;
    std::string sendDescription_;
};

}  // namespace orvel
