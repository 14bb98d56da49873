/*
 * Checks TimeAnnouncementText's twelve-hour reading. Hours 0 and 12 both read as 12. The 午前 marker
 * runs through 11:59 and 午後 starts at 12:00. Hour and minute are zero-padded to two digits. The
 * result is compared as CP932 bytes.
 */
#include <QTest>
#include <ctime>

#include "store/cp932.h"
#include "ui/time_announcement.h"

using namespace orvel;
using namespace orvel::ui;

class TimeAnnouncementTest : public QObject {
    Q_OBJECT
private slots:
    void readsTheTwelveHourClock_data();
    void readsTheTwelveHourClock();
};

void TimeAnnouncementTest::readsTheTwelveHourClock_data() {
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<QString>("text");
    QTest::newRow("afternoon") << 15 << 5 << "現在時刻は　午後 03 時 05 分　です";
    QTest::newRow("midnight") << 0 << 0 << "現在時刻は　午前 12 時 00 分　です";
    QTest::newRow("just after midnight") << 0 << 30 << "現在時刻は　午前 12 時 30 分　です";
    QTest::newRow("morning") << 9 << 7 << "現在時刻は　午前 09 時 07 分　です";
    QTest::newRow("last morning minute") << 11 << 59 << "現在時刻は　午前 11 時 59 分　です";
    QTest::newRow("noon") << 12 << 0 << "現在時刻は　午後 12 時 00 分　です";
    QTest::newRow("after noon") << 12 << 45 << "現在時刻は　午後 12 時 45 分　です";
    QTest::newRow("one o'clock") << 13 << 0 << "現在時刻は　午後 01 時 00 分　です";
    QTest::newRow("last minute of the day") << 23 << 59 << "現在時刻は　午後 11 時 59 分　です";
}

void TimeAnnouncementTest::readsTheTwelveHourClock() {
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(QString, text);
    // Value-initialising the tm zeroes every field, and only hour and minute are set, since the
    // rows depend on nothing else.
    std::tm time{};
    time.tm_hour = hour;
    time.tm_min = minute;
    // The expected text is converted with Cp932Text, because the function returns CP932 bytes.
    QCOMPARE(TimeAnnouncementText(time), Cp932Text(text.toStdString()));
}

// QTEST_APPLESS_MAIN is enough here, because only text is built and no widget.
QTEST_APPLESS_MAIN(TimeAnnouncementTest)
#include "time_announcement_test.moc"
