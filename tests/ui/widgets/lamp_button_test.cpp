/*
 * Checks that LampButton has a fixed size of 12×13. The pixel sampled at (7,8) must show the
 * bright colour after the latest setBright(true), and the dark colour otherwise, including before
 * any call.
 */
#include <QApplication>
#include <QImage>
#include <QTest>

#include "ui/widgets/lamp_button.h"

using namespace orvel::ui;

namespace {

const QColor Bright(60, 140, 255);
const QColor Dark(20, 40, 110);

// Renders the widget with grab and samples the pixel at (7,8).
QColor Centre(LampButton& lamp) { return lamp.grab().toImage().pixelColor(7, 8); }

}  // namespace

class LampButtonTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheLitOrDarkLamp_data();
    void showsTheLitOrDarkLamp();
};

void LampButtonTest::showsTheLitOrDarkLamp_data() {
    QTest::addColumn<QList<bool>>("steps");
    QTest::newRow("dark at first") << QList<bool>{};
    QTest::newRow("lit") << QList<bool>{true};
    QTest::newRow("lit, then dark") << QList<bool>{true, false};
    QTest::newRow("lit twice") << QList<bool>{true, true};
}

void LampButtonTest::showsTheLitOrDarkLamp() {
    QFETCH(QList<bool>, steps);
    LampButton lamp(Bright, Dark);
    QCOMPARE(lamp.size(), QSize(12, 13));
    for (const bool bright : steps) lamp.setBright(bright);
    // The lamp follows only the last setBright; an empty list means it was never lit.
    const bool lit = !steps.isEmpty() && steps.last();
    QCOMPARE(lamp.isBright(), lit);
    QCOMPARE(Centre(lamp), lit ? Bright : Dark);
}

QTEST_MAIN(LampButtonTest)
#include "lamp_button_test.moc"
