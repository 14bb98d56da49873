/*
 * Checks the 60-byte chat font record. RecordFromFont writes app::ChatFontMask at offset 4, the
 * effect flags at 8, the size in twips at 12, the colour as 0x00BBGGRR at 20 and the face name
 * from 26. FontFromRecord reads the same font and colour back. The default record and unusable
 * records must still give an installed font. ChatFontDialog must carry underline, strike-out and
 * colour, and Escape in its font list must reject the whole dialog.
 */
#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QListView>
#include <QPushButton>
#include <QFontDatabase>
#include <QTest>
#include <string>

#include "app/chat_font_record.h"
#include "store/little_endian.h"
#include "ui/widgets/chat_font.h"
#include "ui/dialogs/chat_font_dialog.h"

using namespace orvel;
using namespace orvel::ui;

namespace {

// Reads the 32-bit value at a byte offset of the record through GetU32.
std::uint32_t U32At(const std::string& record, std::size_t offset) {
    return GetU32(reinterpret_cast<const std::uint8_t*>(record.data()), offset);
}

}  // namespace

class ChatFontTest : public QObject {
    Q_OBJECT
private slots:
    void defaultReadsAsAnInstalledJapaneseFont();
    void roundTrip_data();
    void roundTrip();
    void unusableRecordsStillGiveAFont_data();
    void unusableRecordsStillGiveAFont();
    void theChooserKeepsColourAndEffectsInTheRecord();
    void escapeInTheChooserCancelsTheWholeDialog();
};

void ChatFontTest::defaultReadsAsAnInstalledJapaneseFont() {
    const ChatFont font = FontFromRecord(app::DefaultChatFontRecord());
    // The default record reads as 9 points, black and not bold, in an installed family that
    // supports Japanese.
    QCOMPARE(font.font.pointSizeF(), 9.0);
    QCOMPARE(font.colour, QColor(Qt::black));
    QVERIFY(!font.font.bold());
    QVERIFY2(QFontDatabase::hasFamily(font.font.family()), qPrintable(font.font.family()));
    QVERIFY(QFontDatabase::writingSystems(font.font.family()).contains(QFontDatabase::Japanese));
}

void ChatFontTest::roundTrip_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("effects");  // bold 1, italic 2, underline 4, strike-out 8
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<quint32>("twips");
    QTest::addColumn<quint32>("colourRef");
    // Twips are points times 20: 9 gives 180, 10.5 gives 210 and 36 gives 720.
    QTest::newRow("plain") << "Noto Sans CJK JP" << 9.0 << 0 << QColor(Qt::black) << 180u << 0u;
    QTest::newRow("bold italic red") << "Noto Sans CJK JP" << 12.0 << 3 << QColor(255, 0, 0) << 240u << 0x000000FFu;
    // Effects 12 is underline plus strike-out. QColor(1,2,3) is stored as 0x00030201.
    QTest::newRow("lines, half points") << "Noto Serif CJK JP" << 10.5 << 12 << QColor(1, 2, 3) << 210u
                                        << 0x00030201u;
    QTest::newRow("every effect, large") << "Noto Sans Mono CJK JP" << 36.0 << 15 << QColor(0, 128, 255) << 720u
                                         << 0x00FF8000u;
}

void ChatFontTest::roundTrip() {
    QFETCH(QString, family);
    QFETCH(double, points);
    QFETCH(int, effects);
    QFETCH(QColor, colour);
    QFETCH(quint32, twips);
    QFETCH(quint32, colourRef);
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(effects & 1);
    font.setItalic(effects & 2);
    font.setUnderline(effects & 4);
    font.setStrikeOut(effects & 8);

    const std::string record = RecordFromFont(font, colour);
    QCOMPARE(record.size(), std::size_t{60});
    QCOMPARE(U32At(record, 4), app::ChatFontMask);
    QCOMPARE(U32At(record, 8), quint32(effects));
    QCOMPARE(U32At(record, 12), twips);
    QCOMPARE(U32At(record, 20), colourRef);
    // The families are ASCII, so the QString length equals the byte count of the stored name.
    QCOMPARE(record.substr(26, family.size()), family.toStdString());

    const ChatFont back = FontFromRecord(record);
    QCOMPARE(back.font.family(), family);
    QCOMPARE(back.font.pointSizeF(), points);
    QCOMPARE(back.font.bold(), bool(effects & 1));
    QCOMPARE(back.font.italic(), bool(effects & 2));
    QCOMPARE(back.font.underline(), bool(effects & 4));
    QCOMPARE(back.font.strikeOut(), bool(effects & 8));
    QCOMPARE(back.colour, colour);
    // Writing the read-back font again must give a byte-identical record.
    QCOMPARE(RecordFromFont(back.font, back.colour), record);
}

void ChatFontTest::unusableRecordsStillGiveAFont_data() {
    QTest::addColumn<QString>("family");  // written by RecordFromFont; empty: an all-zero record
    QTest::newRow("all zero") << "";
    QTest::newRow("face too long for the field") << QString(40, 'F');
    QTest::newRow("face not installed") << "No Such Face";
}

void ChatFontTest::unusableRecordsStillGiveAFont() {
    QFETCH(QString, family);
    // The empty row keeps an all-zero record. The other rows build a real 11-point record with the
    // listed face.
    std::string record(60, '\0');
    if (!family.isEmpty()) {
        QFont font(family);
        font.setPointSizeF(11);
        record = RecordFromFont(font, Qt::black);
    }
    const ChatFont back = FontFromRecord(record);
    QVERIFY2(QFontDatabase::hasFamily(back.font.family()), qPrintable(back.font.family()));
    // The zero record falls back to 9 points. The other rows keep their 11 points while the family
    // is replaced by an installed one.
    QCOMPARE(back.font.pointSizeF(), family.isEmpty() ? 9.0 : 11.0);
}

void ChatFontTest::theChooserKeepsColourAndEffectsInTheRecord() {
    ChatFontDialog dialog(FontFromRecord(app::DefaultChatFontRecord()));
    QCOMPARE(dialog.chosen().colour, QColor(Qt::black));
    const QStringList effects = {QStringLiteral("&Underline"), QStringLiteral("Stri&keout")};
    int effectBoxes = 0;
    // The effect boxes are found by their texts, ampersands for the shortcut keys included, and
    // exactly two must exist.
    for (const QCheckBox* box : dialog.findChildren<QCheckBox*>()) effectBoxes += effects.contains(box->text());
    QCOMPARE(effectBoxes, 2);
    QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("colourButton")));

    QFont font = dialog.chosen().font;
    font.setUnderline(true);
    font.setStrikeOut(true);
    // The font goes in through the dialog's own chooser and the colour through setColour, and
    // chosen() must reflect both.
    dialog.fontChooser()->setCurrentFont(font);
    dialog.setColour(QColor(0, 128, 255));
    const std::string record = RecordFromFont(dialog.chosen().font, dialog.chosen().colour);
    // Flags 4|8 mean underline and strike-out with neither bold nor italic. (0,128,255) is stored
    // as 0x00FF8000.
    QCOMPARE(U32At(record, 8), 4u | 8u);
    QCOMPARE(U32At(record, 20), 0x00FF8000u);
}

void ChatFontTest::escapeInTheChooserCancelsTheWholeDialog() {
    ChatFontDialog dialog(FontFromRecord(app::DefaultChatFontRecord()));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The first QListView inside the chooser is taken as the family list that holds the focus.
    QListView* families = dialog.fontChooser()->findChild<QListView*>();
    QVERIFY(families);
    families->setFocus();
    QTest::keyClick(families, Qt::Key_Escape);
    // Escape pressed in the embedded list must close the outer dialog as Rejected, not just the
    // chooser.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(ChatFontTest)
#include "chat_font_test.moc"
