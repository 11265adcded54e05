/*
 * Checks how MediaFiles tells images and videos apart from other files and addresses, writes image
 * data to a temporary file and strips markup from text. The slots whose names end in _data supply
 * rows, which the slot of the same name without that ending reads through QFETCH. Files for the
 * local image rows are made in the home folder, which initTestCase first requires to be a test
 * one. Local images are told by content, while remote images and videos are told by name, so those
 * rows need no file.
 */
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QtTest>

#include "common/pathtool.h"
#include "common/testsupport.h"
#include "core/mediafiles.h"

using tesyra::core::MediaFiles;
using tesyra::test::writeFile;

class TestMediaFiles : public QObject
{
    Q_OBJECT
private slots:
    // A failure here makes Qt Test skip the remaining slots, so no image is saved into a real home
    // folder.
    void initTestCase() { QVERIFY(QDir::homePath().contains(QStringLiteral("testenv"))); }

    void images_data()
    {
        QTest::addColumn<QString>("name");
        // Steers the setup: a name such as PNG saves a real image, an empty value writes plain
        // text and a dash writes no file at all.
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("expected");
        QTest::newRow("png") << "real.png" << QByteArray("PNG") << true;
        // The content decides: JPEG data is an image although the suffix is dat, and text is none
        // although the suffix is png.
        QTest::newRow("jpeg under another name") << "photo.dat" << QByteArray("JPG") << true;
        QTest::newRow("text named png") << "fake.png" << QByteArray() << false;
        QTest::newRow("missing") << "missing.png" << QByteArray("-") << false;
    }

    void images()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QFETCH(bool, expected);
        const QString path = QDir::homePath() + QLatin1Char('/') + name;
        if (format.isEmpty()) {
            QVERIFY(writeFile(path, "just text"));
        } else if (format != "-") {
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::blue);
            // The format is passed outright, since save would otherwise guess it from the suffix,
            // and dat tells it nothing.
            QVERIFY(image.save(path, format.constData()));
        }
        QCOMPARE(MediaFiles::isImage(path), expected);
        QCOMPARE(MediaFiles::isImageUrl(QUrl::fromLocalFile(path)), expected);
    }

    void remoteImages_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("expected");
        QTest::newRow("png") << "https://example.org/a.png" << true;
        QTest::newRow("jpeg") << "https://example.org/a.jpeg" << true;
        QTest::newRow("jpg with query") << "https://example.org/a.jpg?size=2" << true;
        QTest::newRow("svg") << "https://example.org/icons/a.svg" << true;
        QTest::newRow("tiff") << "https://example.org/a.tiff" << true;
        // The suffix may stand inside the last part of the path, so a.png.txt passes, while a
        // folder called a.png does not count. Case matters too: PNG in capitals fails.
        QTest::newRow("inside the name") << "https://example.org/a.png.txt" << true;
        QTest::newRow("capital suffix") << "https://example.org/a.PNG" << false;
        QTest::newRow("gif") << "https://example.org/a.gif" << false;
        QTest::newRow("in a folder only") << "https://example.org/a.png/page" << false;
    }

    void remoteImages()
    {
        QFETCH(QString, url);
        QFETCH(bool, expected);
        QCOMPARE(MediaFiles::isImageUrl(QUrl(url)), expected);
    }

    void videos_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("expected");
        QTest::newRow("mp4") << "/v/clip.mp4" << true;
        // Unlike for remote images, capitals in the suffix do not matter here.
        QTest::newRow("WebM") << "/v/clip.WebM" << true;
        QTest::newRow("ogv") << "clip.ogv" << true;
        QTest::newRow("avi") << "clip.avi" << false;
        QTest::newRow("no suffix") << "/v/mp4" << false;
        QTest::newRow("last suffix counts") << "clip.mp4.txt" << false;
        QTest::newRow("empty") << "" << false;
    }

    void videos()
    {
        QFETCH(QString, file);
        QFETCH(bool, expected);
        QCOMPARE(MediaFiles::isVideo(file), expected);
        // Names such as clip.ogv are relative and make no full file address, so just the absolute
        // ones are checked this way.
        if (!file.isEmpty() && file.startsWith(QLatin1Char('/')))
            QCOMPARE(MediaFiles::isVideoUrl(QUrl::fromLocalFile(file)), expected);
        // Only local addresses have a local path.
        QCOMPARE(MediaFiles::isVideoUrl(QUrl(QStringLiteral("https://example.org/clip.mp4"))), false);
    }

    void imageToTempPath_data()
    {
        QTest::addColumn<QVariant>("data");
        QTest::addColumn<bool>("written");
        QImage image(4, 3, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QTest::newRow("image") << QVariant(image) << true;
        // A pixmap needs a GUI application, which QTEST_MAIN sets up before the rows are built.
        QTest::newRow("pixmap") << QVariant(QPixmap::fromImage(image)) << true;
        QTest::newRow("null image") << QVariant(QImage()) << false;
        QTest::newRow("text") << QVariant(QStringLiteral("red")) << false;
        QTest::newRow("nothing") << QVariant() << false;
    }

    void imageToTempPath()
    {
        QFETCH(QVariant, data);
        QFETCH(bool, written);
        const QString path = MediaFiles::writeImageToTempPath(data);
        // Data that holds no image, a null image included, gives an empty path.
        if (!written) {
            QCOMPARE(path, QString());
            return;
        }
        QCOMPARE(QFileInfo(path).absolutePath(), tesyra::common::PathTool::GetInstance().getTempPath());
        QCOMPARE(QFileInfo(path).suffix(), QStringLiteral("png"));
        const QImage back(path);
        QCOMPARE(back.size(), QSize(4, 3));
        // PNG loses nothing, so the exact colour can be asked of a pixel inside the 4 by 3 image.
        QCOMPARE(back.pixelColor(2, 1), QColor(Qt::red));
    }

    void rawText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::newRow("markup") << "<p>Hello <b>world</b></p>"
                                << "Hello world";
        QTest::newRow("entity") << "Tom &amp; Jerry"
                                << "Tom & Jerry";
        QTest::newRow("plain") << "plain"
                               << "plain";
        QTest::newRow("empty") << ""
                               << "";
    }

    void rawText()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(MediaFiles::rawText(html), text);
    }
};

QTEST_MAIN(TestMediaFiles)

#include "tst_mediafiles.moc"
