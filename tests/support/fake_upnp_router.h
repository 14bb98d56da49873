#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "router_log.h"

namespace orvel::test {

// A home router's UPnP side on 127.0.0.1: its device description and the WANIPConnection
// control (AddPortMapping, DeletePortMapping, GetExternalIPAddress), one HTTP request per
// connection, as miniupnpc sends them.
class FakeUpnpRouter {
public:
    explicit FakeUpnpRouter(std::string externalAddress = "203.0.113.7") : externalAddress_(std::move(externalAddress)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 16);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        // The bind asked for port 0, so getsockname reads back the port the kernel picked.
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~FakeUpnpRouter() {
        stop_ = true;
        thread_.join();
        // Serve is joined first, so no connection can be held after this drain answers and closes
        // the ones still open.
        ReleaseHeld();
        ::close(listener_);
    }
    FakeUpnpRouter(const FakeUpnpRouter&) = delete;
    FakeUpnpRouter& operator=(const FakeUpnpRouter&) = delete;

    std::string DescriptionUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/rootDesc.xml"; }
    const RouterLog& Log() const { return log_; }

    // AddPortMapping is answered with this UPnP error code (718: the port is taken).
    void RefuseMappings(int upnpError) { refusal_ = upnpError; }
    // AddPortMapping is recorded but not answered until ReleaseHeld(): a router that hangs.
    void HoldMappings() { holding_ = true; }
    int Held() {
        std::lock_guard lock(heldMutex_);
        return static_cast<int>(held_.size());
    }
    void ReleaseHeld() {
        // holding_ is cleared under the same lock that Handle takes to choose between holding and
        // sending, so no response is queued after this drain.
        std::lock_guard lock(heldMutex_);
        holding_ = false;
        for (const auto& [fd, response] : held_) Send(fd, response);
        held_.clear();
    }

private:
    static constexpr char Service[] = "urn:schemas-upnp-org:service:WANIPConnection:1";

    void Serve() {
        while (!stop_) {
            pollfd readable{listener_, POLLIN, 0};
            if (::poll(&readable, 1, 20) <= 0) continue;
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) Handle(fd);
        }
    }

    void Handle(int fd) {
        const std::string request = ReadRequest(fd);
        // The action is the text from the first '#' to the next double quote. With no '#' it is
        // empty, so a non-GET request falls through to 404.
        const std::string action = Between(request, "#", "\"");
        // Any GET gets the description whatever its path, and control paths are never checked
        // either.
        if (request.starts_with("GET ")) return Send(fd, Http("200 OK", Description()));
        if (action == "GetExternalIPAddress")
            return Send(fd, Http("200 OK", Envelope("<u:GetExternalIPAddressResponse xmlns:u=\"" + std::string(Service) +
                                                    "\"><NewExternalIPAddress>" + externalAddress_ +
                                                    "</NewExternalIPAddress></u:GetExternalIPAddressResponse>")));
        // Prefixing "0" turns a missing element into port 0 instead of an exception: "8119"
        // becomes "08119", which is 8119.
        const auto port = static_cast<std::uint16_t>(std::stoi("0" + Between(request, "<NewExternalPort>", "<")));
        if (action == "DeletePortMapping") {
            log_.Add({MappingRequest::Kind::Unmap, port, 0, {}});
            return Send(fd, Http("200 OK", Envelope("<u:DeletePortMappingResponse xmlns:u=\"" + std::string(Service) + "\"/>")));
        }
        if (action != "AddPortMapping") return Send(fd, Http("404 Not Found", ""));
        log_.Add({MappingRequest::Kind::Map, port, static_cast<std::uint32_t>(std::stoul("0" + Between(request, "<NewLeaseDuration>", "<"))),
                  Between(request, "<NewInternalClient>", "<")});
        const std::string response =
            refusal_ ? Http("500 Internal Server Error", Fault(refusal_))
                     : Http("200 OK", Envelope("<u:AddPortMappingResponse xmlns:u=\"" + std::string(Service) + "\"/>"));
        // A held connection keeps its descriptor open while Serve goes on to accept others.
        std::lock_guard lock(heldMutex_);
        if (holding_)
            held_.emplace_back(fd, response);
        else
            Send(fd, response);
    }

    static std::string ReadRequest(int fd) {
        std::string request;
        char chunk[4096];
        for (;;) {
            const auto headerEnd = request.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                const std::string length = Between(request, "Content-Length: ", "\r\n");
                const std::size_t body = length.empty() ? 0 : std::stoul(length);
                // With headers ending at offset 96 and Content-Length 200, the request is complete
                // at 96 + 4 + 200 = 300 bytes. Two seconds of silence or a closed peer returns
                // what has arrived.
                if (request.size() >= headerEnd + 4 + body) return request;
            }
            pollfd readable{fd, POLLIN, 0};
            if (::poll(&readable, 1, 2000) <= 0) return request;
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return request;
            request.append(chunk, static_cast<std::size_t>(n));
        }
    }

    static std::string Between(const std::string& text, const std::string& before, const std::string& after) {
        const auto start = text.find(before);
        if (start == std::string::npos) return {};
        const auto from = start + before.size();
        // When `after` is missing, find returns npos and substr takes the rest of the text.
        return text.substr(from, text.find(after, from) - from);
    }

    static void Send(int fd, const std::string& response) {
        // MSG_NOSIGNAL keeps a peer that already closed from raising SIGPIPE; the socket is closed
        // either way.
        if (::send(fd, response.data(), response.size(), MSG_NOSIGNAL) < 0) {
            // the asker gave up waiting
        }
        ::close(fd);
    }

    static std::string Http(const std::string& status, const std::string& body) {
        return "HTTP/1.1 " + status + "\r\nContent-Type: text/xml; charset=\"utf-8\"\r\nConnection: close\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    }
    static std::string Envelope(const std::string& body) {
        return "<?xml version=\"1.0\"?>\r\n<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
               "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body>" +
               body + "</s:Body></s:Envelope>\r\n";
    }
    static std::string Fault(int code) {
        return Envelope("<s:Fault><faultcode>s:Client</faultcode><faultstring>UPnPError</faultstring><detail>"
                        "<UPnPError xmlns=\"urn:schemas-upnp-org:control-1-0\"><errorCode>" +
                        std::to_string(code) + "</errorCode><errorDescription>refused</errorDescription></UPnPError></detail></s:Fault>");
    }
    // A WAN device and a WAN connection device are nested under the gateway; the latter offers
    // WANIPConnection at control URL /ctl/WANIPConn1.
    static std::string Description() {
        auto service = [](const std::string& type, const std::string& name) {
            return "<serviceList><service><serviceType>" + type + "</serviceType><serviceId>urn:upnp-org:serviceId:" + name +
                   "</serviceId><controlURL>/ctl/" + name + "</controlURL><eventSubURL>/evt/" + name +
                   "</eventSubURL><SCPDURL>/" + name + ".xml</SCPDURL></service></serviceList>";
        };
        return "<?xml version=\"1.0\"?>\r\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion><major>1</major><minor>0</minor></specVersion>"
               "<device><deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1</deviceType><friendlyName>test router</friendlyName>"
               "<deviceList><device><deviceType>urn:schemas-upnp-org:device:WANDevice:1</deviceType>" +
               service("urn:schemas-upnp-org:service:WANCommonInterfaceConfig:1", "WANCommonIFC1") +
               "<deviceList><device><deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType>" +
               service(Service, "WANIPConn1") + "</device></deviceList></device></deviceList></device></root>\r\n";
    }

    std::string externalAddress_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    // 0 answers AddPortMapping with success; any other value is sent as the UPnP errorCode in a
    // 500 fault.
    std::atomic<int> refusal_{0};
    std::atomic<bool> holding_{false};
    std::mutex heldMutex_;
    // Open connections and the responses owed to them, guarded by heldMutex_.
    std::vector<std::pair<int, std::string>> held_;
    RouterLog log_;
    std::thread thread_;
};

}  // namespace orvel::test
