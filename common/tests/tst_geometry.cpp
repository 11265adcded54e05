/*
 * Checks rectangle predicates reached through one C++-owned instance, and the registration of
 * fonts found in a directory tree. Application fonts belong to the whole process, so the font
 * cases compare counts taken before and after a load instead of absolute numbers. QTEST_MAIN
 * supplies the GUI application that the font database needs.
 */
#include <QFontDatabase>
#include <QQmlEngine>
#include <QtTest>

#include "common/fontdatabase.h"
#include "common/geometry.h"

using tesyra::common::FontDatabase;
using tesyra::common::Geometry;

namespace {

const QString cst_systemFont = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

int applicationFontCount()
{
    int count = 0;
    // An unknown id yields an empty family list, so probing ids counts the registered fonts. Ids
    // from 64 upwards would go unnoticed.
    for (int id = 0; id < 64; ++id)
        count += QFontDatabase::applicationFontFamilies(id).isEmpty() ? 0 : 1;
    return count;
}

} // namespace

class TestGeometry : public QObject
{
    Q_OBJECT
private slots:
    void singleton()
    {
        Geometry& geometry = Geometry::GetInstance();
        QCOMPARE(&Geometry::GetInstance(), &geometry);
        auto* engine = new QQmlEngine;
        QObject* fromQml = Geometry::qmlInstance(engine, engine);
        QCOMPARE(fromQml, static_cast<QObject*>(&geometry));
        QCOMPARE(QQmlEngine::objectOwnership(fromQml), QQmlEngine::CppOwnership);
        // The guard turns null if deleting the engine also destroys the instance, which is what
        // C++ ownership prevents.
        QPointer<QObject> guard(fromQml);
        delete engine;
        QVERIFY(guard);
    }

    void rectangleTests()
    {
        Geometry& g = Geometry::GetInstance();
        const QRect rect(0, 0, 10, 10);
        // Integer edges are excluded: this QRect ends at x = 9, so 0 and 9 fail and 1 passes. The
        // QRectF checks below include their edges, and there the right edge is 10.
        QVERIFY(!g.contains(rect, QPoint(0, 5)));
        QVERIFY(g.contains(rect, QPoint(1, 5)));
        QVERIFY(!g.contains(rect, QPoint(9, 5))); // right edge
        QVERIFY(g.contains(QRectF(rect), QPointF(0, 5)));
        QVERIFY(g.contains(QRectF(rect), QPointF(10, 10)));
        // The results match rounding to an integer point first: 0.6 becomes 1, inside, and 0.4
        // becomes 0, on the excluded edge.
        QVERIFY(g.contains(rect, QPointF(0.6, 5)));
        QVERIFY(!g.contains(rect, QPointF(0.4, 5)));

        QVERIFY(g.intersects(rect, QRect(9, 9, 5, 5)));
        QVERIFY(!g.intersects(rect, QRect(10, 0, 5, 5)));
        QVERIFY(!g.intersects(rect, QRect(2, 2, 0, 0)));

        QCOMPARE(g.united(QRectF(0, 0, 1, 1), QRectF(2, 3, 1, 1)), QRectF(0, 0, 3, 4));
        QCOMPARE(g.united(QRectF(), QRectF(2, 3, 1, 1)), QRectF(2, 3, 1, 1));

        // Invokable from QML by name.
        bool inside = false;
        QVERIFY(QMetaObject::invokeMethod(&g, "contains", Q_RETURN_ARG(bool, inside), Q_ARG(QRect, rect),
                                          Q_ARG(QPoint, QPoint(1, 5))));
        QVERIFY(inside);
    }

    void fontsMissingFolder()
    {
        const int before = applicationFontCount();
        // A folder that does not exist counts as success with nothing registered.
        QVERIFY(FontDatabase::load(QStringLiteral("/nonexistent/fonts")));
        QCOMPARE(applicationFontCount(), before);
    }

    void fontsTree()
    {
        if (!QFile::exists(cst_systemFont))
            QSKIP("DejaVuSans.ttf is not installed");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.path();
        QVERIFY(QDir(root).mkpath(QStringLiteral("sub/deeper")));
        QVERIFY(QFile::copy(cst_systemFont, root + QStringLiteral("/lower.ttf")));
        QVERIFY(QFile::copy(cst_systemFont, root + QStringLiteral("/UPPER.TTF")));
        QVERIFY(QFile::copy(cst_systemFont, root + QStringLiteral("/sub/deeper/nested.ttf")));
        QVERIFY(QFile::copy(cst_systemFont, root + QStringLiteral("/open.otf")));
        QVERIFY(QFile::copy(cst_systemFont, root + QStringLiteral("/.hidden.ttf")));
        QVERIFY(QFile::copy(cst_systemFont, root + QStringLiteral("/sub/font.ttf.bak")));
        // A link back up the tree is walked once.
        QVERIFY(QFile::link(root, root + QStringLiteral("/sub/loop")));

        const int before = applicationFontCount();
        QVERIFY(FontDatabase::load(root));
        // The three are lower.ttf, UPPER.TTF and nested.ttf: the extension matches in either case,
        // while the .otf, hidden and .bak copies are left out.
        QCOMPARE(applicationFontCount() - before, 3);
    }
};

QTEST_MAIN(TestGeometry)
#include "tst_geometry.moc"
