/*
 * Looks up version numbers, names and icon addresses through static functions and compares them
 * with fixed texts. Each test with a _data partner runs once per row of that table. Nothing is set
 * up beforehand, because the functions are called without an object.
 */
#include <QtTest>

#include "core/versionhelper.h"
#include "datamodel/item.h"

using tesyra::core::VersionHelper;
using tesyra::datamodel::Item;

class TestVersionHelper : public QObject
{
    Q_OBJECT
private slots:
    void versions()
    {
        // The number is written out here, so a change of the current version has to be made in
        // this test as well.
        QCOMPARE(VersionHelper::currentVersion(), 111);
        QCOMPARE(VersionHelper::isDev(), false);
        QCOMPARE(VersionHelper::versionName(QStringLiteral("3")), QStringLiteral("Version 3"));
    }

    void versionIcons_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("icon");
        QTest::newRow("1") << "1"
                           << "qrc:/images/alphabet/1_circle-48.svg";
        QTest::newRow("9") << "9"
                           << "qrc:/images/alphabet/9_circle-48.svg";
        // The text is read as a number, so 07 becomes 7 in the file name; text that is not a
        // number gives an empty address instead of one that leads nowhere.
        QTest::newRow("leading zero") << "07"
                                      << "qrc:/images/alphabet/7_circle-48.svg";
        QTest::newRow("not a number") << "x"
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void versionIcons()
    {
        QFETCH(QString, version);
        QFETCH(QString, icon);
        QCOMPARE(VersionHelper::versionIcon(version), icon);
    }

    void userIcons_data()
    {
        QTest::addColumn<int>("user");
        QTest::addColumn<QString>("icon");
        QTest::newRow("0") << 0 << "qrc:/images/user/administrator_male-48.svg";
        QTest::newRow("1") << 1 << "qrc:/images/user/student_male-48.svg";
        QTest::newRow("2") << 2 << "qrc:/images/user/student_male-48.svg";
        // 3 and -1 lie on either side of the numbers with an icon of their own, and both get the
        // same general one.
        QTest::newRow("3") << 3 << "qrc:/images/user/user_male_circle-48.svg";
        QTest::newRow("-1") << -1 << "qrc:/images/user/user_male_circle-48.svg";
    }

    void userIcons()
    {
        QFETCH(int, user);
        QFETCH(QString, icon);
        QCOMPARE(VersionHelper::userIcon(user), icon);
    }

    void courseItems_data()
    {
        // The enum goes through the table as int, the type the helper is called with.
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        QTest::newRow("announcement") << int(Item::ANNOUNCEMENT) << "Announcement"
                                      << "qrc:/images/action/announcement.svg";
        QTest::newRow("questionnaire") << int(Item::QUESTIONNAIRE) << "Questionnaire"
                                       << "qrc:/images/communication/live_help.svg";
        QTest::newRow("text") << int(Item::TEXT) << "Text"
                              << "qrc:/images/action/description.svg";
        // NONE has a name but no icon, so callers have to cope with an empty address.
        QTest::newRow("none") << int(Item::NONE) << "None"
                              << "";
    }

    void courseItems()
    {
        QFETCH(int, item);
        QFETCH(QString, name);
        QFETCH(QString, icon);
        QCOMPARE(VersionHelper::courseItemName(item), name);
        QCOMPARE(VersionHelper::courseItemIcon(item), icon);
    }
};

QTEST_MAIN(TestVersionHelper)

#include "tst_versionhelper.moc"
