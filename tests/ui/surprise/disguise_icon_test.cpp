/*
 * Checks the pictures DisguiseIcon draws. Index 0 must draw nothing at all. Each index from 1
 * below DisguiseIconCount must fill more than a quarter of the square and differ from every other
 * nonzero index. Indices 7, 1000 and -1 must draw exactly what index 6 draws. Drawn renders one
 * icon at one size, and OpaquePixels counts the pixels with any alpha.
 */
#include <QImage>
#include <QTest>

#include "ui/surprise/disguise_icon.h"

using namespace orvel::ui;

namespace {

// Converting to Format_ARGB32 gives every rendered image the same format, so qAlpha reads real
// alpha and two images compare pixel by pixel instead of by format.
QImage Drawn(int index, int size) {
    return DisguiseIcon(index).pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Counts pixels whose alpha is above zero, so even a faint edge pixel counts as drawn.
int OpaquePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

}  // namespace

class DisguiseIconTest : public QObject {
    Q_OBJECT
private slots:
    void eachIndexHasItsPicture_data();
    void eachIndexHasItsPicture();
    void outOfRangeShowsTheDocument_data();
    void outOfRangeShowsTheDocument();
};

void DisguiseIconTest::eachIndexHasItsPicture_data() {
    QTest::addColumn<int>("size");
    QTest::newRow("16") << 16;
    QTest::newRow("32") << 32;
}

void DisguiseIconTest::eachIndexHasItsPicture() {
    QFETCH(int, size);
    // The name list must have exactly one entry per index, because the failure message at the
    // check below looks a name up by index.
    QCOMPARE(DisguiseIconNames().size(), DisguiseIconCount);
    QCOMPARE(Drawn(0, size).size(), QSize(size, size));
    // Index 0 is the empty picture: a full-size image with no visible pixel.
    QCOMPARE(OpaquePixels(Drawn(0, size)), 0);
    for (int i = 1; i < DisguiseIconCount; ++i) {
        const QImage picture = Drawn(i, size);
        QCOMPARE(picture.size(), QSize(size, size));
        // More than a quarter must be drawn: at 16 px that is over 64 of 256 pixels, at 32 px over
        // 256 of 1024. On failure the message names the icon.
        QVERIFY2(OpaquePixels(picture) > size * size / 4, qPrintable(DisguiseIconNames()[i]));
        // Each picture is compared against every earlier nonzero index, so any two equal pictures
        // fail, whichever comes first.
        for (int j = 1; j < i; ++j) QVERIFY(picture != Drawn(j, size));
    }
}

void DisguiseIconTest::outOfRangeShowsTheDocument_data() {
    QTest::addColumn<int>("index");
    QTest::newRow("7") << 7;
    QTest::newRow("1000") << 1000;
    QTest::newRow("negative") << -1;
}

void DisguiseIconTest::outOfRangeShowsTheDocument() {
    QFETCH(int, index);
    // Every row must render at 32 px identically to index 6.
    QCOMPARE(Drawn(index, 32), Drawn(6, 32));
}

QTEST_MAIN(DisguiseIconTest)
#include "disguise_icon_test.moc"
