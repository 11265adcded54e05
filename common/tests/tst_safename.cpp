/*
 * Checks which names may stand as one component of a path: empty names, the two dot names and
 * names holding a slash, a backslash or a NUL are refused, while other dots, blanks and accents
 * pass.
 */
#include <QtTest>

#include "common/safename.h"

class TestSafeName : public QObject
{
    Q_OBJECT
private slots:
    void components_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "pkg-1" << true;
        QTest::newRow("dots inside") << "a..b.zip" << true;
        QTest::newRow("three dots") << "..." << true;
        QTest::newRow("mail") << "ada@example.org" << true;
        QTest::newRow("accents and blanks") << QString::fromUtf8("Émile 2") << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("leading slash") << "/etc" << false;
        QTest::newRow("backslash") << "..\\pkg" << false;
        // The length of 3 keeps the NUL and the b after it; without it the name would be a plain
        // "a".
        QTest::newRow("NUL") << QString::fromLatin1("a\0b", 3) << false;
    }

    void components()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(tesyra::common::isSafePathComponent(name), safe);
    }
};

QTEST_GUILESS_MAIN(TestSafeName)
#include "tst_safename.moc"
