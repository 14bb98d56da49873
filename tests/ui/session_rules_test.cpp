/*
 * Tests the pure rules behind the session window. These cover which buttons are enabled for a mode
 * and connection count, the host information text with its remaining-buffer figure, and the clock
 * caption. They also cover which address-book entry a disconnect request points to, the
 * command-line argument forms, and appending a phrase within a byte limit. Text is compared as
 * CP932 bytes built with Cp932Text, so the expected strings carry the \r\n line ends and
 * full-width characters exactly as the functions produce them.
 */
#include <QTest>

#include "store/cp932.h"
#include "ui/session_rules.h"

using namespace orvel;
using namespace orvel::ui;

class SessionRulesTest : public QObject {
    Q_OBJECT
private slots:
    void buttonsFollowModeAndConnections();
    void hostInformationFigures_data();
    void hostInformationFigures();
    void hostInformationPerMode();
    void clockCaption();
    void disconnectRequestFindsTheEntry_data();
    void disconnectRequestFindsTheEntry();
    void commandLineForms_data();
    void commandLineForms();
    void phraseInsertionKeepsTheLimit();
};

void SessionRulesTest::buttonsFollowModeAndConnections() {
    struct Row {
        bool server;
        int connected;
        ButtonStates expected;
    };
    // The rows are: a server with two connections, a server with none, a connected client and an
    // unconnected client. The four flags follow ButtonStates' member order.
    const Row rows[] = {
        {true, 2, {true, false, true, true}},
        {true, 0, {false, false, false, false}},
        {false, 1, {true, false, true, false}},
        {false, 0, {false, true, false, false}},
    };
    for (const Row& row : rows) {
        const ButtonStates s = SessionButtons(row.server, row.connected);
        QCOMPARE(s.send, row.expected.send);
        QCOMPARE(s.connect, row.expected.connect);
        QCOMPARE(s.disconnect, row.expected.disconnect);
        QCOMPARE(s.removeOne, row.expected.removeOne);
    }
}

void SessionRulesTest::hostInformationFigures_data() {
    QTest::addColumn<uint>("lines");
    QTest::addColumn<QString>("remaining");
    // The remaining share is printed rounded to three decimals: no lines gives 100.000, one line
    // gives 99.986.
    QTest::newRow("empty") << 0u << "100.000";
    QTest::newRow("one line") << 1u << "99.986";
    QTest::newRow("nearly full") << 6997u << "0.043";
}

void SessionRulesTest::hostInformationFigures() {
    QFETCH(uint, lines);
    QFETCH(QString, remaining);
    // In client mode there are no addresses and no client count, so only the buffer line follows
    // the mode sentence.
    const std::string text = HostInformation(false, {}, 0, lines);
    QCOMPARE(text, Cp932Text("クライアントモードで起動しています。\r\n\r\n残りバッファ容量：" + remaining.toStdString() + "％\r\n"));
}

void SessionRulesTest::hostInformationPerMode() {
    // In server mode the address text is placed as given between fixed phrases, followed by a
    // client-count line.
    const std::string addresses = Cp932Text("\r\n【 192.168.0.5 】　");
    QCOMPARE(HostInformation(true, addresses, 3, 0),
             Cp932Text("サーバモードで起動しています。\r\n\r\nあなたのＩＰアドレスは ") + addresses +
                 Cp932Text(" です。\r\nＩＰアドレスはクリップボードにコピーしました。\r\n接続クライアント数：3\r\n残りバッファ容量：100.000％\r\n"));
}

void SessionRulesTest::clockCaption() {
    std::tm tm{};
    // tm_mon counts from zero, so 11 prints as month 12. The day is unpadded, the minutes take two
    // digits and no year is used.
    tm.tm_mon = 11;
    tm.tm_mday = 3;
    tm.tm_hour = 9;
    tm.tm_min = 5;
    QCOMPARE(ClockCaption(tm), Cp932Text("12 月 3日　9:05    Orvel　Ver.2.5"));
}

void SessionRulesTest::disconnectRequestFindsTheEntry_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("handle");
    QTest::addColumn<int>("entry");
    // The book holds taro, jiro and hanako at 0, 1 and 2. A row contained in a name picks the
    // first such entry, so "ta" gives 0. An empty row, an unknown guest, the own row and a match
    // holding the own name all give -1. An empty own name turns that last check off.
    QTest::newRow("a friend") << "jiro" << "hana" << 1;
    QTest::newRow("contained in an earlier name") << "ta" << "hana" << 0;
    QTest::newRow("the server user's own row") << "hana" << "hana" << -1;
    QTest::newRow("a friend whose name holds the own name") << "hanako" << "hana" << -1;
    QTest::newRow("a guest nobody's book names") << "kiku" << "hana" << -1;
    QTest::newRow("an empty row") << "" << "hana" << -1;
    QTest::newRow("no own name") << "jiro" << "" << 1;
}

void SessionRulesTest::disconnectRequestFindsTheEntry() {
    QFETCH(QString, row);
    QFETCH(QString, handle);
    QFETCH(int, entry);
    AddressBook book;
    for (const char* name : {"taro", "jiro", "hanako"}) book.Add(name, "abcdefgh");
    QCOMPARE(DisconnectRequestEntry(book, row.toStdString(), handle.toStdString()), entry);
}

void SessionRulesTest::commandLineForms_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("icq");
    QTest::addColumn<QString>("address");
    // C or c followed by an address sets icqMode and keeps at most 15 address characters, as in
    // the last row. S or s sets icqMode with no address, whatever follows. Any other letter, or
    // nothing, leaves both off.
    QTest::newRow("C and an address") << "C192.168.1.5" << true << "192.168.1.5";
    QTest::newRow("c lower case") << "c10.0.0.1" << true << "10.0.0.1";
    QTest::newRow("s alone") << "s" << true << "";
    QTest::newRow("S with more") << "Sxyz" << true << "";
    QTest::newRow("other letter") << "x192.168.1.5" << false << "";
    QTest::newRow("none") << "" << false << "";
    QTest::newRow("address cut at 15") << "C123.123.123.1234567" << true << "123.123.123.123";
}

void SessionRulesTest::commandLineForms() {
    QFETCH(QString, argument);
    QFETCH(bool, icq);
    QFETCH(QString, address);
    const CommandLine line = ParseCommandLine(argument.toStdString());
    QCOMPARE(line.icqMode, icq);
    QCOMPARE(QString::fromStdString(line.connectTo), address);
}

void SessionRulesTest::phraseInsertionKeepsTheLimit() {
    // Only as much of the phrase as fits under the limit is added: 190 bytes plus 10 of the 20
    // makes 200. From 195 bytes only two double-byte characters (4 bytes) fit, so a character is
    // never split. A full string gets nothing.
    const std::string typed(190, 'x');
    QCOMPARE(AppendWithinLimit(typed, std::string(20, 'p'), 200), typed + std::string(10, 'p'));
    const std::string wide = Cp932Text("ああああああ");  // 12 bytes
    QCOMPARE(AppendWithinLimit(std::string(195, 'x'), wide, 200), std::string(195, 'x') + Cp932Text("ああ"));
    QCOMPARE(AppendWithinLimit(std::string(200, 'x'), "p", 200), std::string(200, 'x'));
}

QTEST_MAIN(SessionRulesTest)
#include "session_rules_test.moc"
