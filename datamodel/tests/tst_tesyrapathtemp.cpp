#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <sys/stat.h>

#include "datamodel/tesyrapath.h"

using namespace tesyra::datamodel;

// A "tesyra" link planted in the temporary folder before the program starts:
// the application folders must not follow it. The temporary folder is chosen
// once per process, so this case has its own test program.
class TestTesyraPathTemp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(QDir(QDir::tempPath()).mkdir("elsewhere"));
        m_target = QDir::tempPath() + "/elsewhere";
        QVERIFY(QFile::link(m_target, QDir::tempPath() + "/tesyra"));
    }

    void linkIsNotFollowed()
    {
        const QString temp = TesyraPath::getTempPath();
        QVERIFY(!temp.isEmpty());
        QVERIFY(temp != QDir::tempPath() + "/tesyra");
        const QFileInfo info(temp);
        QVERIFY(info.isDir());
        QVERIFY(!info.isSymLink());
        struct stat st;
        QCOMPARE(::lstat(QFile::encodeName(temp).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0700);

        TesyraPath::makePath(false);
        QVERIFY(QFileInfo(temp + "/preview").isDir());
        QVERIFY(!QFileInfo::exists(m_target + "/preview"));
        QVERIFY(QDir(m_target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }

private:
    QString m_target;
};

QTEST_GUILESS_MAIN(TestTesyraPathTemp)
#include "tst_tesyrapathtemp.moc"
