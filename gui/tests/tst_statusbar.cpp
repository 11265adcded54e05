/*
 * Checks that a colour and theme set through one StatusBar object's properties are read back by a
 * second object.
 */
#include <QtTest>

#include "gui/statusbar.h"

using namespace tesyra::gui;

class TestStatusBar : public QObject
{
    Q_OBJECT

private slots:
    void desktopKeepsValues()
    {
        StatusBar first;
        // These checks of the initial values must stay ahead of the setProperty calls: the state
        // outlives the object, so afterwards color() would be valid and theme() Dark.
        QCOMPARE(first.property("available").toBool(), false);
        QVERIFY(!StatusBar::color().isValid());
        QCOMPARE(StatusBar::theme(), StatusBar::Light);

        QVERIFY(first.setProperty("color", QColor(QStringLiteral("#03A9F4"))));
        QVERIFY(first.setProperty("theme", QVariant::fromValue(StatusBar::Dark)));
        QCOMPARE(first.property("color").value<QColor>(), QColor(QStringLiteral("#03A9F4")));
        QCOMPARE(first.property("theme").value<StatusBar::Theme>(), StatusBar::Dark);

        // The values are the process's: a new object sees them.
        StatusBar second;
        QCOMPARE(second.property("color").value<QColor>(), QColor(QStringLiteral("#03A9F4")));
        QCOMPARE(second.property("theme").toInt(), int(StatusBar::Dark));
    }
};

QTEST_MAIN(TestStatusBar)
#include "tst_statusbar.moc"
