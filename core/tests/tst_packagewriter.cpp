#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <quazip/JlCompress.h>

#include <memory>
#include <vector>

#include "common/pathtool.h"
#include "common/testsupport.h"
#include "core/packagereader.h"
#include "core/packagewriter.h"
#include "datamodel/blockimage.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blocktext.h"
#include "datamodel/blockvideo.h"
#include "datamodel/package.h"

using tesyra::common::PathTool;
using tesyra::core::PackageReader;
using tesyra::core::PackageWriter;
using tesyra::datamodel::BlockImage;
using tesyra::datamodel::BlockQuiz;
using tesyra::datamodel::BlockText;
using tesyra::datamodel::BlockVideo;
using tesyra::datamodel::Definition;
using tesyra::datamodel::Package;
using tesyra::datamodel::Page;
using tesyra::test::writeFile;

namespace {

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QByteArray content(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

BlockImage* imageBlock(const QString& image)
{
    auto* block = new BlockImage;
    block->setImage(image);
    return block;
}

// Folders left in the private temporary folder (staging folders).
QStringList tempFolders()
{
    return QDir(PathTool::GetInstance().getTempPath()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

class StoppedWriter : public PackageWriter
{
public:
    using PackageWriter::PackageWriter;
    bool isStopped() override { return true; }
};

} // namespace

class TestPackageWriter : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_work;
    QString m_media;

    // Writes on the writer's own thread and checks written() came once.
    bool write(PackageWriter& writer)
    {
        QSignalSpy written(&writer, &PackageWriter::written);
        writer.start();
        if (!writer.wait(60000))
            return false;
        return written.count() == 1;
    }

    Package read(const QString& archive, const QString& destination)
    {
        PackageReader reader(archive, destination);
        reader.run();
        if (!reader.getResult())
            qWarning("%s", qPrintable(reader.getError()));
        return reader.getPackage();
    }

private slots:
    void init()
    {
        QVERIFY(m_work.isValid());
        QDir(m_work.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_work.path()));
        m_media = m_work.filePath("media");
    }

    void roundTripKeepsDocumentAndMedia()
    {
        QVERIFY(writeFile(m_media + "/Été plage.png", "beach"));
        QVERIFY(writeFile(m_media + "/notes", "notes"));
        QVERIFY(writeFile(m_media + "/clip.mp4", "clip"));
        QVERIFY(writeFile(m_media + "/defs/def.png", "def"));
        QVERIFY(writeFile(m_media + "/prev 0.jpeg", "preview"));
        QVERIFY(writeFile(m_media + "/quiz.png", "quiz"));
        QVERIFY(writeFile(m_media + "/res/extra.txt", "extra"));

        Package package;
        package.setDatabaseId(12);
        package.setWidth(1024);
        package.setHeight(768);
        package.resourcesList() << native(m_media + "/res/extra.txt");
        package.definitionList().push_back(Definition("cat", "an animal", nullptr));
        package.definitionList().at(0).setImage(m_media + "/defs/def.png");
        package.definitionList().push_back(Definition("web", "a web picture", nullptr));
        package.definitionList().at(1).setImage("http://example.org/web.png");

        Page first;
        first.setPreview(m_media + "/prev 0.jpeg");
        first.setBackgroundImage(m_media + "/Été plage.png");
        first.blockList().push_back(imageBlock(m_media + "/notes"));
        auto* video = new BlockVideo;
        video->setVideo(m_media + "/clip.mp4");
        first.blockList().push_back(video);
        auto* quiz = new BlockQuiz;
        quiz->set_image(QUrl::fromLocalFile(m_media + "/quiz.png").toString());
        quiz->set_video("http://example.org/v.mp4");
        first.blockList().push_back(quiz);
        first.blockList().push_back(new BlockText);
        package.pageList().push_back(first);

        Page second;
        second.setPreview(m_media + "/missing.jpeg");
        // The same file twice is stored once.
        second.blockList().push_back(imageBlock(m_media + "/Été plage.png"));
        second.blockList().push_back(imageBlock("www.example.org/a.png"));
        package.pageList().push_back(second);
        package.pageList().updateId();

        const QString archive = m_work.filePath("out/course.zip");
        PackageWriter writer(archive, package);
        QVERIFY(write(writer));
        QVERIFY2(writer.getResult(), qPrintable(writer.getError()));
        QCOMPARE(writer.getError(), QString());
        QCOMPARE(tempFolders(), QStringList());

        QStringList entries = JlCompress::getFileList(archive);
        entries.removeAll("resources/");
        entries.removeAll("definitions/");
        entries.removeAll("images/");
        entries.removeAll("videos/");
        entries.removeAll("preview/");
        entries.sort();
        QCOMPARE(entries, QStringList({ "data.json", "definitions/def.png", "images/Ete_plage.png", "images/notes.",
                                        "images/quiz.png", "preview/prev_0.jpeg", "resources/extra.txt",
                                        "videos/clip.mp4" }));

        // The caller's package is not touched.
        QCOMPARE(package.pageList().at(0).backgroundImage(), m_media + "/Été plage.png");

        const QString dest = m_work.filePath("unpack");
        const Package back = read(archive, dest);
        Package expected(package);
        expected.setName("course");
        expected.setDirectory(dest);
        expected.resourcesList() = QStringList { native(dest + "/resources/extra.txt") };
        expected.definitionList().at(0).setImage(native(dest + "/definitions/def.png"));
        Page& page0 = expected.pageList().at(0);
        page0.setPreview(native(dest + "/preview/prev_0.jpeg"));
        page0.setBackgroundImage(native(dest + "/images/Ete_plage.png"));
        page0.blockList().at(0)->asBlockImage()->setImage(native(dest + "/images/notes."));
        page0.blockList().at(1)->asBlockVideo()->setVideo(native(dest + "/videos/clip.mp4"));
        page0.blockList().at(2)->asBlockQuiz()->set_image(native(dest + "/images/quiz.png"));
        Page& page1 = expected.pageList().at(1);
        page1.setPreview(native(dest + "/preview/preview_1.jpeg"));
        page1.blockList().at(0)->asBlockImage()->setImage(native(dest + "/images/Ete_plage.png"));

        QCOMPARE(QString::fromUtf8(back.toJson(QJsonDocument::Indented)),
                 QString::fromUtf8(expected.toJson(QJsonDocument::Indented)));
        QCOMPARE(back.resourcesList(), expected.resourcesList());

        QCOMPARE(content(dest + "/images/Ete_plage.png"), QByteArray("beach"));
        QCOMPARE(content(dest + "/images/notes."), QByteArray("notes"));
        QCOMPARE(content(dest + "/videos/clip.mp4"), QByteArray("clip"));
        QCOMPARE(content(dest + "/definitions/def.png"), QByteArray("def"));
        QCOMPARE(content(dest + "/preview/prev_0.jpeg"), QByteArray("preview"));
        QCOMPARE(content(dest + "/images/quiz.png"), QByteArray("quiz"));
        QCOMPARE(content(dest + "/resources/extra.txt"), QByteArray("extra"));

        // Written again from what was read, the package comes back the same.
        const QString again = m_work.filePath("again/course.zip");
        PackageWriter second_writer(again, back);
        QVERIFY(write(second_writer));
        QVERIFY2(second_writer.getResult(), qPrintable(second_writer.getError()));
        const QString dest2 = m_work.filePath("unpack2");
        const Package back2 = read(again, dest2);
        QString text2 = QString::fromUtf8(back2.toJson(QJsonDocument::Indented));
        text2.replace(native(dest2), native(dest)).replace(dest2, dest);
        QCOMPARE(text2, QString::fromUtf8(back.toJson(QJsonDocument::Indented)));
        QCOMPARE(content(dest2 + "/images/Ete_plage.png"), QByteArray("beach"));
    }

    void coincidingNamesStayDistinct()
    {
        QVERIFY(writeFile(m_media + "/one/a b.png", "first"));
        QVERIFY(writeFile(m_media + "/two/a_b.png", "second"));
        QVERIFY(writeFile(m_media + "/three/A B.png", "third"));
        QVERIFY(writeFile(m_media + "/four/a_b_1.png", "fourth"));
        QVERIFY(writeFile(m_media + "/r1/same.txt", "r1"));
        QVERIFY(writeFile(m_media + "/r2/same.txt", "r2"));

        QVERIFY(QDir().mkpath(m_media + "/five"));
        QVERIFY(QFile::link(m_media + "/two/a_b.png", m_media + "/five/link.png"));

        // The last two name files already stored: directly and through a link.
        const QStringList sources { m_media + "/one/a b.png",    m_media + "/two/a_b.png",
                                    m_media + "/three/A B.png",  m_media + "/four/a_b_1.png",
                                    m_media + "/one/a b.png",    m_media + "/five/link.png" };
        Package package;
        package.resourcesList() << m_media + "/r1/same.txt" << m_media + "/r2/same.txt";
        Page page;
        for (const QString& source : sources)
            page.blockList().push_back(imageBlock(source));
        package.pageList().push_back(page);

        const QString archive = m_work.filePath("names.zip");
        PackageWriter writer(archive, package);
        QVERIFY(write(writer));
        QVERIFY2(writer.getResult(), qPrintable(writer.getError()));

        const Package back = read(archive, m_work.filePath("unpack"));
        const Page& read = back.pageList().at(0);
        QSet<QString> names;
        for (int i = 0; i < sources.size(); ++i) {
            const QString stored = read.blockList().at(i)->asBlockImage()->image();
            QCOMPARE(content(stored), content(sources.at(i)));
            if (i < 4)
                names.insert(stored.toLower());
        }
        QCOMPARE(names.size(), 4);
        QCOMPARE(read.blockList().at(4)->asBlockImage()->image(), read.blockList().at(0)->asBlockImage()->image());
        QCOMPARE(read.blockList().at(5)->asBlockImage()->image(), read.blockList().at(1)->asBlockImage()->image());

        QStringList resources;
        for (const QString& resource : back.resourcesList())
            resources << content(resource);
        resources.sort();
        QCOMPARE(resources, QStringList({ "r1", "r2" }));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error");

        QTest::newRow("missing resource") << "resource" << "Cannot read file %1";
        QTest::newRow("archive path is a folder") << "folder" << "Cannot compress directory ";
    }

    void failures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, error);

        QVERIFY(writeFile(m_media + "/a.png", "a"));
        Package package;
        Page page;
        page.blockList().push_back(imageBlock(m_media + "/a.png"));
        package.pageList().push_back(page);

        QString archive = m_work.filePath("old.zip");
        QVERIFY(writeFile(archive, "old archive"));
        const QString missing = m_media + "/gone.txt";
        if (kind == "resource") {
            package.resourcesList() << missing;
        } else {
            archive = m_work.filePath("folder.zip");
            QVERIFY(QDir().mkpath(archive));
        }

        PackageWriter writer(archive, package);
        QVERIFY(write(writer));
        QVERIFY(!writer.getResult());
        if (error.contains("%1"))
            error = error.arg(missing);
        QVERIFY2(writer.getError().startsWith(error), qPrintable(writer.getError()));
        if (kind == "folder")
            QVERIFY2(writer.getError().endsWith(" to " + archive), qPrintable(writer.getError()));
        else
            QCOMPARE(content(archive), QByteArray("old archive"));
        QCOMPARE(tempFolders(), QStringList());
    }

    void stoppedWriterEmitsNothingAndLeavesNothing()
    {
        QVERIFY(writeFile(m_media + "/a.png", "a"));
        Package package;
        Page page;
        page.blockList().push_back(imageBlock(m_media + "/a.png"));
        package.pageList().push_back(page);

        const QString archive = m_work.filePath("stopped.zip");
        StoppedWriter writer(archive, package);
        QSignalSpy written(&writer, &PackageWriter::written);
        writer.start();
        QVERIFY(writer.wait(30000));
        QCOMPARE(written.count(), 0);
        QVERIFY(!writer.getResult());
        QVERIFY(!QFileInfo::exists(archive));
        QCOMPARE(tempFolders(), QStringList());
    }

    void writersRunTogether()
    {
        std::vector<std::unique_ptr<PackageWriter>> writers;
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (int i = 0; i < 6; ++i) {
            const QString media = QStringLiteral("%1/w%2/picture.png").arg(m_media).arg(i);
            QVERIFY(writeFile(media, QByteArray::number(i)));
            Package package;
            Page page;
            page.blockList().push_back(imageBlock(media));
            package.pageList().push_back(page);
            writers.push_back(std::make_unique<PackageWriter>(m_work.filePath(QStringLiteral("w%1.zip").arg(i)), package));
            spies.push_back(std::make_unique<QSignalSpy>(writers.back().get(), &PackageWriter::written));
        }
        for (auto& writer : writers)
            writer->start();
        for (int i = 0; i < 6; ++i) {
            QVERIFY(writers[i]->wait(60000));
            QCOMPARE(spies[i]->count(), 1);
            QVERIFY2(writers[i]->getResult(), qPrintable(writers[i]->getError()));
        }
        for (int i = 0; i < 6; ++i) {
            const Package back = read(m_work.filePath(QStringLiteral("w%1.zip").arg(i)),
                                      m_work.filePath(QStringLiteral("unpack%1").arg(i)));
            QCOMPARE(content(back.pageList().at(0).blockList().at(0)->asBlockImage()->image()), QByteArray::number(i));
        }
        QCOMPARE(tempFolders(), QStringList());
    }

    void replacesAnOlderArchive()
    {
        QVERIFY(writeFile(m_media + "/old.png", "old"));
        QVERIFY(writeFile(m_media + "/new.png", "new"));
        const QString archive = m_work.filePath("course.zip");
        for (const char* name : { "old.png", "new.png" }) {
            Package package;
            Page page;
            page.blockList().push_back(imageBlock(m_media + "/" + name));
            package.pageList().push_back(page);
            PackageWriter writer(archive, package);
            QVERIFY(write(writer));
            QVERIFY2(writer.getResult(), qPrintable(writer.getError()));
        }
        QVERIFY(JlCompress::getFileList(archive).contains("images/new.png"));
        QVERIFY(!JlCompress::getFileList(archive).contains("images/old.png"));
    }
};

QTEST_GUILESS_MAIN(TestPackageWriter)
#include "tst_packagewriter.moc"
