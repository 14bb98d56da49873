/*
 * Checks BackgroundColour::ask against a scripted chooser. The first call always starts the
 * chooser at white, not at the colour already in the record. Each later call starts at the
 * previous pick. The record's chatBackground field is overwritten on every call, even a cancelled
 * one. Colours are stored as 0x00BBGGRR: red (255,0,0) becomes 0x000000FF.
 */
#include <QTest>
#include <optional>
#include <vector>

#include "ui/widgets/background_colour.h"

using namespace orvel;
using namespace orvel::ui;

namespace {
const QColor Cancel;  // an invalid colour stands for a cancelled chooser
}  // namespace

class BackgroundColourTest : public QObject {
    Q_OBJECT
private slots:
    void storesTheCurrentColourEveryTime_data();
    void storesTheCurrentColourEveryTime();
};

void BackgroundColourTest::storesTheCurrentColourEveryTime_data() {
    QTest::addColumn<QList<QColor>>("answers");
    QTest::addColumn<QList<QColor>>("starts");
    QTest::addColumn<quint32>("stored");
    const QColor red(255, 0, 0);
    const QColor green(0, 255, 0);
    const QColor teal(0, 128, 128);
    QTest::newRow("cancel first: white, not the remembered colour")
        << QList<QColor>{Cancel} << QList<QColor>{Qt::white} << 0x00FFFFFFu;
    QTest::newRow("a pick") << QList<QColor>{red} << QList<QColor>{Qt::white} << 0x000000FFu;
    QTest::newRow("a pick, then cancel") << QList<QColor>{green, Cancel} << QList<QColor>{Qt::white, green}
                                         << 0x0000FF00u;
    // Teal (0,128,128) is stored as 0x00808000: red in the low byte, blue in the high one.
    QTest::newRow("two picks") << QList<QColor>{red, teal} << QList<QColor>{Qt::white, red} << 0x00808000u;
}

void BackgroundColourTest::storesTheCurrentColourEveryTime() {
    QFETCH(QList<QColor>, answers);
    QFETCH(QList<QColor>, starts);
    QFETCH(quint32, stored);
    SettingsRecord record;
    record.Set(field::chatBackground, 0x00C08040);  // remembered from an earlier run
    QList<QColor> asked;
    qsizetype next = 0;
    // The scripted chooser records each starting colour and returns the next answer in turn, with
    // nullopt for Cancel.
    BackgroundColour background([&](QWidget*, const QColor& start) -> std::optional<QColor> {
        asked << start;
        const QColor answer = answers[next++];
        if (!answer.isValid()) return std::nullopt;
        return answer;
    });
    for (const QColor& answer : answers) {
        const std::optional<QColor> picked = background.ask(nullptr, record);
        // ask yields a colour exactly when the chooser returned one, and it is the colour
        // returned.
        QCOMPARE(picked.has_value(), answer.isValid());
        if (picked) QCOMPARE(*picked, answer);
    }
    QCOMPARE(asked, starts);
    // The stored value is checked only once, after the last call.
    QCOMPARE(record.Get(field::chatBackground), stored);
}

QTEST_APPLESS_MAIN(BackgroundColourTest)
#include "background_colour_test.moc"
