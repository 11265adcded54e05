/*
 * Checks how ColourHelper writes a colour as HTML, picks black or white to go with it, tells valid
 * colours and names from invalid ones, and splits a colour into hue, saturation and lightness.
 * Each test takes its colours and expected values from the data function of the same name.
 */
#include <QColor>
#include <QtTest>

#include <cmath>

#include "core/colourhelper.h"

using tesyra::core::ColourHelper;

class TestColourHelper : public QObject
{
    Q_OBJECT
private slots:
    void colours_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QColor>("complementary");
        QTest::newRow("transparent") << QColor(Qt::transparent) << "#00000000" << QColor(Qt::white);
        // An invalid colour gives the same text as full transparency, so the text alone cannot
        // tell the two apart.
        QTest::newRow("invalid") << QColor() << "#00000000" << QColor(Qt::white);
        // The number in a label is the colour's distance from white, summed over red, green and
        // blue: for red 0 + 255 + 255 = 510. Small sums go with black, large ones with white.
        QTest::newRow("red: 510") << QColor(Qt::red) << "#ff0000" << QColor(Qt::white);
        // Partial transparency is dropped from the text: alpha 128 leaves no trace in "#0000ff".
        QTest::newRow("half-transparent blue") << QColor(0, 0, 255, 128) << "#0000ff" << QColor(Qt::white);
        QTest::newRow("lower-case digits: 150") << QColor(0xAB, 0xCD, 0xEF) << "#abcdef" << QColor(Qt::black);
        QTest::newRow("black") << QColor(Qt::black) << "#000000" << QColor(Qt::white);
        QTest::newRow("white") << QColor(Qt::white) << "#ffffff" << QColor(Qt::black);
        QTest::newRow("grey 128: 381") << QColor(128, 128, 128) << "#808080" << QColor(Qt::black);
        // The greys pin the place where the choice turns. Grey 127 has 3 * 128 = 384 and still
        // gets black, grey 126 has 3 * 129 = 387 and gets white.
        QTest::newRow("grey 127: 384") << QColor(127, 127, 127) << "#7f7f7f" << QColor(Qt::black);
        QTest::newRow("grey 126: 387") << QColor(126, 126, 126) << "#7e7e7e" << QColor(Qt::white);
    }

    void colours()
    {
        QFETCH(QColor, color);
        QFETCH(QString, html);
        QFETCH(QColor, complementary);
        QCOMPARE(ColourHelper::htmlCode(color), html);
        // The partner colour is compared only for valid colours; an invalid one is still put
        // through the other checks.
        if (color.isValid())
            QCOMPARE(ColourHelper::complementary(color), complementary);
        QCOMPARE(ColourHelper::isValid(color), color.isValid());
        QVERIFY(ColourHelper::same(color, QColor(color)));
    }

    void colourNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("svg name") << "red" << true;
        QTest::newRow("hex") << "#12ab34" << true;
        // With eight digits Qt reads the first two as alpha, so this is "#12ab34" with alpha 0x80.
        QTest::newRow("hex with alpha") << "#8012ab34" << true;
        // Qt knows hex colours of 3, 6, 8, 9 and 12 digits, so five are refused.
        QTest::newRow("five digits") << "#12345" << false;
        QTest::newRow("unknown") << "notacolour" << false;
        QTest::newRow("empty") << "" << false;
    }

    void colourNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(ColourHelper::isValid(name), valid);
    }

    void colourParts_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("s");
        QTest::addColumn<double>("l");
        QTest::newRow("red") << QColor(Qt::red) << 0.0 << 1.0 << 0.5;
        // Hue is a fraction of the full circle: blue lies at 240 of 360 degrees, about 0.667.
        QTest::newRow("blue") << QColor(Qt::blue) << 240.0 / 360.0 << 1.0 << 0.5;
        // White, black and greys have no hue; -1 says so and keeps them apart from red, whose hue
        // is 0.
        QTest::newRow("white") << QColor(Qt::white) << -1.0 << 0.0 << 1.0;
        QTest::newRow("black") << QColor(Qt::black) << -1.0 << 0.0 << 0.0;
    }

    void colourParts()
    {
        QFETCH(QColor, color);
        QFETCH(double, h);
        QFETCH(double, s);
        QFETCH(double, l);
        // Compared with a tolerance, as fractions such as 240 / 360 have no exact binary form.
        QVERIFY(std::abs(ColourHelper::hue(color) - h) < 1e-3);
        QVERIFY(std::abs(ColourHelper::saturation(color) - s) < 1e-3);
        QVERIFY(std::abs(ColourHelper::lightness(color) - l) < 1e-3);
        // No row is green, so this catches a same() that says yes to everything.
        QVERIFY(!ColourHelper::same(color, QColor(Qt::green)));
    }
};

QTEST_MAIN(TestColourHelper)

#include "tst_colourhelper.moc"
