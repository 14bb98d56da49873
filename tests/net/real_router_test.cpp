// The port mapping against a real router's daemon in a network of its own. It needs root,
// network namespaces, nftables and miniupnpd, and skips where the machine lacks any of them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "miniupnpd.h"
#include "net/port_mapping.h"
#include "port_mapping_helpers.h"
#include "private_network.h"
#include "room.h"
#include "temp_dir.h"

namespace orvel {
namespace {

using test::Eventually;
using test::Miniupnpd;
using test::PrivateNetwork;
using Outcome = PortMappingReport::Outcome;

// The port asked for and expected in the router's record.
constexpr std::uint16_t Port = 8119;

// The router answers, so the end waits for the removal.
PortMappingTimes RealRouterTimes() {
    PortMappingTimes times = test::QuickTimes();
    // Ten seconds gives a real router time to answer the removal, which the test's last checks
    // need.
    times.exitWait = std::chrono::seconds(10);
    return times;
}

// How the program finds the router, and how the router records the mapping it made.
struct WayToTheRouter {
    const char* name;
    // Empty means the program must find the router by itself.
    std::string routerUrl;
    // Passed to the router daemon; when false it answers NAT-PMP only.
    bool routerSpeaksUpnp;
    std::string protocol;
    // The text the router stores as the last field of the mapping's record.
    std::string description;
};

void PrintTo(const WayToTheRouter& way, std::ostream* out) { *out << way.name; }

const std::string RouterHttp = std::string("http://") + PrivateNetwork::RouterAddress;

class RealRouter : public testing::TestWithParam<WayToTheRouter> {
protected:
    void SetUp() override {
        // Each skip leaves the test unrun rather than failed when the machine cannot host the
        // private network.
        if (::geteuid() != 0) GTEST_SKIP() << "network namespaces need root";
        for (const char* program : {"ip", "nft", "miniupnpd"})
            if (test::FindProgram(program).empty()) GTEST_SKIP() << program << " is not installed (scripts/deps.sh installs it)";
        network_ = std::make_unique<PrivateNetwork>();
        // An empty `Problem()` means the network or router started; anything else is the reason
        // for the skip.
        if (!network_->Problem().empty()) GTEST_SKIP() << network_->Problem();
        router_ = std::make_unique<Miniupnpd>(network_->Router(), dir_.path(), GetParam().routerSpeaksUpnp);
        if (!router_->Problem().empty()) GTEST_SKIP() << router_->Problem();
    }

    // True when the router holds exactly this machine's mapping of the port.
    testing::AssertionResult HoldsTheMapping() const {
        const auto mappings = router_->Mappings();
        const std::string port = std::to_string(Port);
        // A record of this mapping starts "TCP:8119:" with the home address and the port again.
        const std::string expected = "TCP:" + port + ":" + PrivateNetwork::HomeAddress + ":" + port + ":";
        // Exactly one record, and it must end with the way's description.
        if (mappings.size() == 1 && mappings[0].starts_with(expected) && mappings[0].ends_with(":" + GetParam().description))
            return testing::AssertionSuccess();
        auto failure = testing::AssertionFailure() << "the router's mappings:";
        for (const auto& mapping : mappings) failure << "\n  " << mapping;
        return failure;
    }

    test::TempDir dir_;
    std::unique_ptr<PrivateNetwork> network_;
    std::unique_ptr<Miniupnpd> router_;
    test::ReportCatcher catcher_;
};

TEST_P(RealRouter, TheMappingIsMadeAgainWhenTheRouterForgetsItAndRemoved) {
    // Entered for this scope, so the mapping is made from the home side of the network.
    const PrivateNetwork::AtHome home(*network_);
    ASSERT_TRUE(home.Entered());
    auto mapping = std::make_unique<PortMapping>(Port, GetParam().routerUrl, RealRouterTimes(), catcher_.Reporter());
    ASSERT_TRUE(Eventually([&] { return catcher_.Reports() == 1; }));
    const PortMappingReport report = *catcher_.Report();
    ASSERT_EQ(report.outcome, Outcome::Mapped) << router_->Log();
    EXPECT_EQ(report.protocol, GetParam().protocol);
    EXPECT_EQ(report.externalAddress, PrivateNetwork::ExternalAddress);
    EXPECT_EQ(report.externalPort, Port);
    EXPECT_TRUE(HoldsTheMapping());

    // After the restart the router holds no mappings until the next renewal makes the mapping
    // again.
    router_->Restart();
    ASSERT_EQ(router_->Problem(), "");
    EXPECT_TRUE(Eventually([&] { return static_cast<bool>(HoldsTheMapping()); })) << "the renewal makes it anew";

    mapping.reset();
    // Requires the removal to have finished, which `RealRouterTimes` allows for.
    EXPECT_TRUE(router_->Mappings().empty()) << "removed when the server ends";
    // Making the mapping again after the restart sends no second report.
    EXPECT_EQ(catcher_.Reports(), 1);
}

// The four ways are: a UPnP search, a UPnP URL, NAT-PMP at the default gateway for a router
// without UPnP, and NAT-PMP at the URL's host. In the last way nothing answers UPnP on port 1.
INSTANTIATE_TEST_SUITE_P(
    Miniupnpd, RealRouter,
    testing::Values(WayToTheRouter{"UpnpFoundBySearch", "", true, "UPnP", "Orvel"},
                    WayToTheRouter{"UpnpAtItsUrl", RouterHttp + ":5000/rootDesc.xml", true, "UPnP", "Orvel"},
                    WayToTheRouter{"NatPmpAtTheDefaultGateway", "", false, "NAT-PMP", "NAT-PMP 8119 tcp"},
                    WayToTheRouter{"NatPmpAtTheUrlsHost", RouterHttp + ":1/rootDesc.xml", true, "NAT-PMP", "NAT-PMP 8119 tcp"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvel
