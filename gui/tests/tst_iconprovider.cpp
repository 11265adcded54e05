/*
 * Checks that a path yields a square icon of the requested edge, for files, folders and paths that
 * do not exist, both with and without the widgets application. For the latter the program starts
 * itself a second time with an environment variable set; main() then takes a different path,
 * prints the sizes it got and exits, and the parent compares that line.
 */
#include <QApplication>
#include <QFileIconProvider>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "gui/iconprovider.h"

using tesyra::gui::IconProvider;

namespace {

// Marks the child process; only its presence counts, not its value.
const char* const cst_child = "TESYRA_ICON_GUI_ONLY";

// Under a plain QGuiApplication: the provider must still answer.
int runGuiOnly(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    IconProvider provider;
    QSize size;
    // Asks without a size for the program's own file, then with 16 for a folder and no place to
    // report the size.
    const QPixmap file = provider.requestPixmap(QString::fromLocal8Bit(argv[0]), &size, QSize());
    const QPixmap folder = provider.requestPixmap(QDir::tempPath(), nullptr, QSize(16, 16));
    QTextStream(stdout) << file.width() << 'x' << file.height() << ' ' << size.width() << 'x' << size.height() << ' '
                        << folder.width() << 'x' << folder.height() << Qt::endl;
    return 0;
}

} // namespace

class TestIconProvider : public QObject
{
    Q_OBJECT

private slots:
    void sizes_data()
    {
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<int>("edge");
        QTest::newRow("none") << QSize() << 64;
        // A width of zero means no usable request, so the edge falls back to 64. Otherwise the
        // width alone decides: 48 by 10 gives 48 by 48.
        QTest::newRow("zero width") << QSize(0, 20) << 64;
        QTest::newRow("32") << QSize(32, 32) << 32;
        QTest::newRow("width rules") << QSize(48, 10) << 48;
    }

    void sizes()
    {
        QFETCH(QSize, requested);
        QFETCH(int, edge);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("notes.txt"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("some words\n");
        out.close();
        IconProvider provider;
        QSize size;
        const QPixmap pixmap = provider.requestPixmap(file, &size, requested);
        QCOMPARE(size, QSize(edge, edge));
        QVERIFY(!pixmap.isNull());
        // The reported size is the edge asked for, while the pixmap itself may be smaller.
        QVERIFY(pixmap.width() <= edge && pixmap.height() <= edge);
        // Without a size to report into, the call works the same.
        QVERIFY(!provider.requestPixmap(file, nullptr, requested).isNull());
    }

    void folderIcon()
    {
        QTemporaryDir dir;
        // The suffix is a trap: the path must be recognised as a folder, not by its name.
        const QString folder = dir.filePath(QStringLiteral("looks_like.png"));
        QVERIFY(QDir().mkpath(folder));
        IconProvider provider;
        QSize size;
        const QImage got = provider.requestPixmap(folder, &size, QSize()).toImage();
        const QIcon expected = QFileIconProvider().icon(QFileIconProvider::Folder);
        // Without a folder icon on the platform there is nothing to compare with, and just the
        // size is checked.
        if (!expected.isNull())
            QCOMPARE(got, expected.pixmap(QSize(64, 64), QIcon::Normal, QIcon::Off).toImage());
        QCOMPARE(size, QSize(64, 64));
    }

    void missingFile()
    {
        IconProvider provider;
        QSize size;
        const QPixmap pixmap = provider.requestPixmap(QStringLiteral("/no/such/file.xyz"), &size, QSize(24, 24));
        QCOMPARE(size, QSize(24, 24));
        QVERIFY(!pixmap.isNull());
    }

    void withoutWidgets()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(cst_child), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // In order: file pixmap, reported size, folder pixmap.
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), QStringLiteral("64x64 64x64 16x16"));
    }
};

int main(int argc, char** argv)
{
    // Decided before any application object is built, as a process can have only one.
    if (qEnvironmentVariableIsSet(cst_child))
        return runGuiOnly(argc, argv);
    QApplication app(argc, argv);
    TestIconProvider test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_iconprovider.moc"
