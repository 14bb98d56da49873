/*
 * Builds the address list a server user hands to friends: DiscoverLocalAddresses collects this
 * machine's IPv4 addresses into text and a count, AddExternalAddress may append the router's
 * outside address from a port-mapping report, and AddressSentence wraps the gathered text with the
 * handle name.
 */
#include "net/local_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include "net/texts.h"

namespace orvel {

LocalAddresses DiscoverLocalAddresses(OrvelState& state) {
    LocalAddresses found;
    ifaddrs* list = nullptr;
    // When the interface list cannot be read, the result is empty with count 0, and no notice is
    // shown.
    if (::getifaddrs(&list) != 0) return found;
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
        const auto* address = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        if ((ntohl(address->sin_addr.s_addr) >> 24) == 127) continue;
        char dotted[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &address->sin_addr, dotted, sizeof dotted);
        found.text += Text("\r\n【 %s 】　", {dotted});
        ++found.count;
    }
    ::freeifaddrs(list);
    if (found.count > 1)
        Tell(state, "あなたのマシンに複数のＩＰアドレスが検出されました。", "お知らせ", BoxIcon::Information);
    return found;
}

void AddExternalAddress(LocalAddresses& addresses, const PortMappingReport& report, std::uint16_t port) {
    if (report.outcome != PortMappingReport::Outcome::Mapped || report.externalAddress.empty()) return;
    addresses.text += report.externalPort == port
                          ? Text("\r\n【 %s 】（インターネット側）　", {report.externalAddress})
                          : Text("\r\n【 %s 】（インターネット側、ポート %s）　",
                                 {report.externalAddress, std::to_string(report.externalPort)});
}

std::string AddressSentence(OrvelState& state, const LocalAddresses& addresses) {
    return Text("%s のＩＰアドレスは　%s　です。", {state.settings.record.Get(field::handleName), addresses.text});
}

}  // namespace orvel
