/*
 * Turns a port-mapping report into the system line shown to the server user, choosing the wording
 * by outcome and adding the OpenTheRouter advice to the refused and no-router lines.
 */
#include "net/port_mapping_texts.h"

#include "net/texts.h"

namespace orvel {
namespace {

constexpr std::string_view OpenTheRouter = "家の外の友達が入るには、ルータの設定でこのポートをこのマシンへ転送してください。 \r\n";

}  // namespace

std::string PortMappingLine(const PortMappingReport& report, std::uint16_t port) {
    using Outcome = PortMappingReport::Outcome;
    const std::string portText = std::to_string(port);
    switch (report.outcome) {
    case Outcome::Mapped:
        // Without an external address there is nothing to pass on to friends, so only the protocol
        // and the port appear.
        if (report.externalAddress.empty())
            return Text("　system : ルータ（%s）がポート %s をこのマシンへ転送しています。 \r\n", {report.protocol, portText});
        return Text("　system : ルータ（%s）がポート %s をこのマシンへ転送しています。家の外の友達には %s （ポート %s）を伝えてください。 \r\n",
                    {report.protocol, portText, report.externalAddress, std::to_string(report.externalPort)});
    case Outcome::Refused:
        return Text("　system : ルータ（%s）がポート %s の転送を断りました。", {report.protocol, portText}) + Text(OpenTheRouter);
    case Outcome::NoRouter:
        break;
    }
    return Text("　system : ルータから応答がないため、ポート %s の転送を頼めませんでした。", {portText}) + Text(OpenTheRouter);
}

}  // namespace orvel
