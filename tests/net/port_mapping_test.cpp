/*
 * Tests `PortMapping` against fake UPnP and NAT-PMP routers on loopback addresses. A mapping made
 * from a port, a description URL, timings and a reporter asks for the mapping and renews it. It
 * reports once, then removes the mapping when it is destroyed, unless it was refused or no router
 * answered. `ReportCatcher` collects the reports and `Eventually` polls until a condition holds.
 * Further tests run the same mapping inside a test server room. They check the line written to the
 * host's chat, the address sentence and each outcome's text line.
 */
#include <gtest/gtest.h>

#include "fake_natpmp_router.h"
#include "fake_upnp_router.h"
#include "net/local_addresses.h"
#include "net/port_mapping.h"
#include "net/port_mapping_texts.h"
#include "net/texts.h"
#include "store/cp932.h"
#include "port_mapping_helpers.h"
#include "reserved_port.h"
#include "room.h"

namespace orvel {
namespace {

using test::Eventually;
using test::FakeNatPmpRouter;
using test::FakeUpnpRouter;
using test::QuickTimes;
using test::ReportCatcher;
using Kind = test::MappingRequest::Kind;
using Outcome = PortMappingReport::Outcome;

constexpr std::uint16_t Port = 8119;


// A UPnP description URL at `host` where nothing answers, so that only NAT-PMP can.
std::string NoUpnpAt(const std::string& host) {
    // The static reservation keeps the port taken for the whole run, so no other listener can
    // appear there during any test.
    static const test::ReservedPort silent;
    return "http://" + host + ":" + silent.Text() + "/rootDesc.xml";
}

// Each protocol's stand-in router, and what it should report.
struct RouterCase {
    const char* name;
    std::string protocol;
    std::string externalAddress;
    bool namesClient;  // UPnP names the internal address; NAT-PMP maps for the asker
};

void PrintTo(const RouterCase& c, std::ostream* out) { *out << c.name; }

class EveryProtocol : public testing::TestWithParam<RouterCase> {
protected:
    void SetUp() override {
        if (GetParam().protocol == "UPnP") {
            upnp_ = std::make_unique<FakeUpnpRouter>(GetParam().externalAddress);
            url_ = upnp_->DescriptionUrl();
        } else {
            // The NAT-PMP fake listens at the same host as the URL, which is where the mapping
            // turns when UPnP gets no answer.
            natpmp_ = std::make_unique<FakeNatPmpRouter>("127.0.0.3", GetParam().externalAddress);
            ASSERT_TRUE(natpmp_->Listening()) << "UDP 127.0.0.3:5351 is taken";
            url_ = NoUpnpAt("127.0.0.3");
        }
    }
    // Only one of the two fakes exists, chosen in `SetUp`.
    const test::RouterLog& Log() const { return upnp_ ? upnp_->Log() : natpmp_->Log(); }

    std::unique_ptr<FakeUpnpRouter> upnp_;
    std::unique_ptr<FakeNatPmpRouter> natpmp_;
    std::string url_;
    ReportCatcher catcher_;
};

TEST_P(EveryProtocol, TheMappingIsMadeRenewedAndRemoved) {
    auto mapping = std::make_unique<PortMapping>(Port, url_, QuickTimes(), catcher_.Reporter());
    // Three map requests are the first mapping and at least two renewals.
    ASSERT_TRUE(Eventually([&] { return Log().Count(Kind::Map) >= 3; })) << "renewed while the server runs";
    const auto report = catcher_.Report();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->outcome, Outcome::Mapped);
    EXPECT_EQ(report->protocol, GetParam().protocol);
    EXPECT_EQ(report->externalAddress, GetParam().externalAddress);
    EXPECT_EQ(report->externalPort, Port);
    EXPECT_EQ(Log().Count(Kind::Unmap), 0);

    // Destroying the mapping is what sends the removal.
    mapping.reset();
    const auto requests = Log().Requests();
    ASSERT_EQ(requests.back().kind, Kind::Unmap) << "removed at the end, after the last renewal";
    EXPECT_EQ(requests.back().port, Port);
    for (const auto& request : requests) {
        EXPECT_EQ(request.port, Port);
        if (request.kind != Kind::Map) continue;
        EXPECT_EQ(request.lease, 60u) << "a lease that lapses when nobody renews it";
        EXPECT_EQ(request.client, GetParam().namesClient ? "127.0.0.1" : "");
    }
    EXPECT_EQ(Log().Count(Kind::Unmap), 1);
    EXPECT_EQ(catcher_.Reports(), 1) << "renewals report nothing";
}

INSTANTIATE_TEST_SUITE_P(Router, EveryProtocol,
                         testing::Values(RouterCase{"UPnP", "UPnP", "203.0.113.7", true},
                                         RouterCase{"NatPmp", "NAT-PMP", "198.51.100.20", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PortMapping, WithoutARouterTheReportSaysSoAndNothingIsRemoved) {
    ReportCatcher catcher;
    { PortMapping mapping(Port, NoUpnpAt("127.0.0.2"), QuickTimes(), catcher.Reporter());
      ASSERT_TRUE(Eventually([&] { return catcher.Reports() == 1; })); }
    EXPECT_EQ(catcher.Report()->outcome, Outcome::NoRouter);
}

TEST(PortMapping, ARefusalIsReportedAndNothingIsRemovedAtTheEnd) {
    FakeUpnpRouter router;
    router.RefuseMappings(718);
    ReportCatcher catcher;
    { PortMapping mapping(Port, router.DescriptionUrl(), QuickTimes(), catcher.Reporter());
      ASSERT_TRUE(Eventually([&] { return catcher.Reports() == 1; })); }
    EXPECT_EQ(catcher.Report()->outcome, Outcome::Refused);
    EXPECT_EQ(catcher.Report()->protocol, "UPnP");
    // A refused mapping is asked for once and never renewed.
    EXPECT_EQ(router.Log().Count(Kind::Map), 1) << "no renewal of a refused mapping";
    EXPECT_EQ(router.Log().Count(Kind::Unmap), 0);
}

TEST(PortMapping, ARouterThatGivesAnotherOutsidePortIsBelievedInTheSentence) {
    FakeNatPmpRouter router("127.0.0.3");
    ASSERT_TRUE(router.Listening()) << "UDP 127.0.0.3:5351 is taken";
    // The router hands out 40119 instead of 8119, and the report must carry the router's port.
    router.GiveOutsidePort(40119);
    ReportCatcher catcher;
    { PortMapping mapping(Port, NoUpnpAt("127.0.0.3"), QuickTimes(), catcher.Reporter());
      ASSERT_TRUE(Eventually([&] { return catcher.Reports() == 1; })); }
    EXPECT_EQ(catcher.Report()->externalPort, 40119);
    LocalAddresses addresses;
    AddExternalAddress(addresses, *catcher.Report(), Port);
    // The added text names port 40119 because it differs from `Port`; in the server test below the
    // ports match and no port is written.
    EXPECT_EQ(addresses.text, Text("\r\n【 198.51.100.20 】（インターネット側、ポート 40119）　"));
}

// The router stops answering while the mapping is renewed: the owner's end does not wait for
// the library's own time-outs, so the removal has not even been asked for when it returns.
TEST(PortMapping, TheEndDoesNotWaitForARouterThatHangs) {
    FakeUpnpRouter router;
    ReportCatcher catcher;
    PortMappingTimes times = QuickTimes();
    // Only `exitWait` keeps its default length, so returning early shows the end does not wait for
    // it.
    times.exitWait = PortMappingTimes{}.exitWait;
    auto mapping = std::make_unique<PortMapping>(Port, router.DescriptionUrl(), times, catcher.Reporter());
    ASSERT_TRUE(Eventually([&] { return catcher.Reports() == 1; }));
    router.HoldMappings();
    // One held request means a renewal is now stuck inside the router.
    ASSERT_TRUE(Eventually([&] { return router.Held() == 1; }));
    mapping.reset();
    EXPECT_EQ(router.Log().Count(Kind::Unmap), 0);
    // Releasing the held request lets the fake router shut down.
    router.ReleaseHeld();
}

// The server's own use: the line in its chat, the report to the front end, the sentence.
struct ServerWithRouter : testing::Test {
    FakeUpnpRouter router;
    ReportCatcher catcher;
    // Declared after `router` and `catcher`, so the room is destroyed first and the reporter it
    // holds never outlives `catcher`.
    std::unique_ptr<test::Room> room;

    void Open(const std::string& url) {
        room = std::make_unique<test::Room>([&](Server& server) {
            // The three values turn mapping on and give the URL and timings.
            server.portMapping = {true, url, QuickTimes()};
            server.onPortMapping = catcher.Reporter();
        });
    }
};

TEST_F(ServerWithRouter, TheExternalAddressGoesIntoTheSentenceAfterTheLocalOnes) {
    Open(router.DescriptionUrl());
    ASSERT_TRUE(Eventually([&] { return catcher.Reports() == 1; }));
    // The room's server may bind a port other than 8119, so the expected texts use its real port.
    const std::uint16_t port = room->server->Port();
    EXPECT_TRUE(test::HasLine(room->host.state, PortMappingLine(*catcher.Report(), port)));
    EXPECT_NE(PortMappingLine(*catcher.Report(), port).find(Text("203.0.113.7 （ポート ") + std::to_string(port)), std::string::npos);

    LocalAddresses addresses{Text("\r\n【 192.168.0.5 】　"), 1};
    AddExternalAddress(addresses, *catcher.Report(), port);
    EXPECT_EQ(AddressSentence(room->host.state, addresses),
              Text("hana のＩＰアドレスは　\r\n【 192.168.0.5 】　\r\n【 203.0.113.7 】（インターネット側）　　です。"));

    // Stopping the server ends its mapping, which sends the single removal.
    room->server->Stop();
    EXPECT_EQ(router.Log().Count(Kind::Unmap), 1) << "the server's end removes the mapping";
}

TEST_F(ServerWithRouter, WithoutARouterOneLineSaysSoAndFriendsStillComeIn) {
    Open(NoUpnpAt("127.0.0.2"));
    ASSERT_TRUE(Eventually([&] { return catcher.Reports() == 1; }));
    const std::string line = PortMappingLine(*catcher.Report(), room->server->Port());
    EXPECT_EQ(test::CountLines(room->host.state, line), 1);
    EXPECT_NE(line.find(Text("ルータから応答がない")), std::string::npos);
    auto taro = room->Friend("taro");
    // A failed mapping must not keep friends from joining the room.
    EXPECT_TRUE(room->Join(*taro));
}

TEST(PortMappingLines, EachOutcomeSaysWhatToDo) {
    const std::string open = Text("ルータの設定でこのポートをこのマシンへ転送してください。");
    const struct {
        PortMappingReport report;
        bool advises;
    } cases[] = {
        {{Outcome::Mapped, "UPnP", "203.0.113.7", Port}, false},
        {{Outcome::Mapped, "UPnP", "", Port}, false},
        {{Outcome::Refused, "NAT-PMP", "", 0}, true},
        {{Outcome::NoRouter, "", "", 0}, true},
    };
    // Only `Refused` and `NoRouter` advise forwarding the port by hand. Every line names 8119 and
    // ends with "\r\n".
    for (const auto& c : cases) {
        const std::string line = PortMappingLine(c.report, Port);
        // Failure output is converted from CP932 so the line can be read.
        EXPECT_EQ(line.find(open) != std::string::npos, c.advises) << Cp932ToUtf8(line);
        EXPECT_NE(line.find("8119"), std::string::npos) << Cp932ToUtf8(line);
        EXPECT_TRUE(line.ends_with("\r\n"));
    }
}

}  // namespace
}  // namespace orvel
