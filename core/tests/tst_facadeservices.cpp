#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QUrlQuery>
#include <QtTest>

#include <cmath>

#include "common/logmanager.h"
#include "common/pathtool.h"
#include "common/testsupport.h"
#include "core/applicationinterface.h"
#include "core/googleanalytics.h"
#include "datamodel/configurationweb.h"
#include "datamodel/item.h"
#include "datamodel/kid.h"
#include "datamodel/tesyrapath.h"
#include "datamodel/topic.h"
#include "helper_serverprocess.h"

using tesyra::common::LogManager;
using tesyra::core::ApplicationInterface;
using tesyra::core::GoogleAnalytics;
using tesyra::datamodel::ConfigurationWeb;
using tesyra::datamodel::Course;
using tesyra::datamodel::Item;
using tesyra::datamodel::Kid;
using tesyra::datamodel::TesyraPath;
using tesyra::datamodel::Topic;
using tesyra::test::LogLines;
using tesyra::test::readFile;
using tesyra::test::writeFile;

namespace {

QString backup()
{
    return TesyraPath::getBackupPath();
}

// Every file and folder below the home folder, as relative paths.
QStringList treeOf(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

int addKid(ApplicationInterface& facade, const QString& name, int databaseId)
{
    Kid kid;
    kid.setName(name);
    kid.setDatabaseId(databaseId);
    facade.get_tesyraModel().get_kidModel().addKid(&kid);
    return kid.id();
}

Topic makeTopic(const QStringList& packages)
{
    Topic topic;
    topic.setName(QStringLiteral("Planets"));
    topic.setDescription(QStringLiteral("The solar system"));
    topic.setDatabaseId(12);
    topic.setAuthorName(QStringLiteral("Ada"));
    topic.setCreationDateTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC));
    topic.setUpdateDateTime(QDateTime(QDate(2021, 1, 2), QTime(3, 4, 5), Qt::UTC));
    for (int i = 0; i < packages.size(); ++i) {
        Course course;
        course.setVersion(i + 1);
        course.setPackage(packages.at(i));
        course.setDatabaseId(100 + i);
        course.setTopicId(12);
        course.setPublicationState(3);
        course.setUpdateDateTime(QDateTime(QDate(2021, 5, 6), QTime(7, 8, 9), Qt::UTC));
        topic.courseList().push_back(course);
    }
    return topic;
}

} // namespace

class TestFacadeServices : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("services"));
        QVERIFY(QDir::homePath().contains(QStringLiteral("testenv")));
        TesyraPath::makePath(false);
    }

    // ---------------------------------------------------------------- logins

    void knownLogins_data()
    {
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << QStringList() << QStringList();
        QTest::newRow("one") << QStringList { "alice@example.org" } << QStringList { "alice@example.org" };
        QTest::newRow("in order, no repeats")
            << QStringList { "bob", "alice", "bob" } << QStringList { "bob", "alice" };
        QTest::newRow("case-sensitive") << QStringList { "alice", "Alice" } << QStringList { "alice", "Alice" };
        QTest::newRow("empty ignored") << QStringList { "", "carol", "" } << QStringList { "carol" };
    }

    void knownLogins()
    {
        QFETCH(QStringList, added);
        QFETCH(QStringList, expected);
        QSettings().remove(ApplicationInterface::cst_setting_user_list);

        ApplicationInterface facade;
        for (const QString& user : added)
            facade.addUser(user);
        QCOMPARE(facade.getUserList(), expected);
        QCOMPARE(ApplicationInterface().getUserList(), expected);
    }

    void settingsFileIsPrivate()
    {
        QSettings settings;
        settings.setValue(QStringLiteral("probe"), 1);
        settings.sync();
        const QString file = settings.fileName();
        QVERIFY(QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ReadGroup | QFileDevice::ReadOther));

        ApplicationInterface().addUser(QStringLiteral("dave"));
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther;
        QVERIFY(QFile::permissions(file) & QFileDevice::ReadOwner);
        QVERIFY(!(QFile::permissions(file) & others));

        // Later writes of the store keep the file private.
        settings.setValue(QStringLiteral("probe"), 2);
        settings.sync();
        QCOMPARE(QSettings().value(QStringLiteral("probe")).toInt(), 2);
        QVERIFY(!(QFile::permissions(file) & others));
    }

    // ------------------------------------------------------------- addresses

    void isUrl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("www") << "www.example.org" << true;
        QTest::newRow("http") << "http://example.org" << true;
        QTest::newRow("https") << "https://example.org/a" << true;
        QTest::newRow("http without colon") << "httpfoo" << true;
        QTest::newRow("ftp") << "ftp.example.org" << true;
        QTest::newRow("scheme separator") << "tesyra://definition/sun" << true;
        QTest::newRow("ends with .com") << "example.com" << true;
        QTest::newRow("capital WWW") << "WWW.example.org" << false;
        QTest::newRow("capital HTTP without separator") << "HTTP example" << false;
        QTest::newRow("capital HTTP with separator") << "HTTP://example.org" << true;
        QTest::newRow(".com/") << "example.com/" << false;
        QTest::newRow("other domain") << "example.org" << false;
        QTest::newRow("words") << "solar system" << false;
        QTest::newRow("empty") << "" << false;
    }

    void isUrl()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(ApplicationInterface().isUrl(text), expected);
    }

    void tesyraAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("local");
        QTest::addColumn<bool>("tesyra");
        QTest::addColumn<bool>("definition");
        QTest::addColumn<QString>("word");
        QTest::newRow("definition") << "tesyra://definition/planet" << false << true << true << "planet";
        QTest::newRow("nested definition") << "tesyra://definition/a/b/comet" << false << true << true << "comet";
        QTest::newRow("definition ending in /") << "tesyra://definition/" << false << true << true << "";
        QTest::newRow("bare definition") << "tesyra://definition" << false << true << true << "definition";
        QTest::newRow("other tesyra address") << "tesyra://page/2" << false << true << false << "";
        QTest::newRow("capital scheme") << "TESYRA://definition/sun" << false << false << false << "";
        QTest::newRow("local file") << "file:///home/kid/a.png" << true << false << false << "";
        QTest::newRow("capital local") << "FILE:///home/kid/a.png" << false << false << false << "";
        QTest::newRow("web") << "https://example.org/definition/x" << false << false << false << "";
    }

    void tesyraAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, local);
        QFETCH(bool, tesyra);
        QFETCH(bool, definition);
        QFETCH(QString, word);
        ApplicationInterface facade;
        QCOMPARE(facade.isLocalUrl(url), local);
        QCOMPARE(facade.isTesyraUrl(url), tesyra);
        QCOMPARE(facade.isTesyraDefinitionUrl(url), definition);
        QCOMPARE(facade.getTesyraDefinitionUrl(url), word);
    }

    void searchAddress_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("words");
        QTest::newRow("google") << 0 << "cats" << "https://www.google.com/search?q=cats" << "cats";
        QTest::newRow("bing") << 1 << "cats" << "https://www.bing.com/search?q=cats" << "cats";
        QTest::newRow("duckduckgo") << 2 << "cats" << "https://duckduckgo.com/?q=cats" << "cats";
        QTest::newRow("qwant, words as typed")
            << 3 << "plain words" << "https://www.qwant.com/?q=plain words" << "plain words";
        QTest::newRow("accents") << 3 << QString::fromUtf8("éléphant") << QString::fromUtf8("https://www.qwant.com/?q=éléphant")
                                 << QString::fromUtf8("éléphant");
        QTest::newRow("ampersand stays in the search")
            << 0 << "fish & chips" << "https://www.google.com/search?q=fish %26 chips" << "fish & chips";
        QTest::newRow("hash stays in the search") << 0 << "c#" << "https://www.google.com/search?q=c%23" << "c#";
        QTest::newRow("plus stays in the search") << 0 << "c++" << "https://www.google.com/search?q=c%2B%2B" << "c++";
        QTest::newRow("percent stays in the search") << 0 << "100%41" << "https://www.google.com/search?q=100%2541" << "100%41";
        QTest::newRow("an address is kept") << 3 << "www.example.org/a" << "http://www.example.org/a" << "";
        QTest::newRow("a full address is kept") << 1 << "https://example.com/x?q=1" << "https://example.com/x?q=1" << "";
    }

    void searchAddress()
    {
        QFETCH(int, engine);
        QFETCH(QString, input);
        QFETCH(QString, address);
        QFETCH(QString, words);
        ApplicationInterface facade;
        facade.get_configuration().get_configurationWeb().setSearchEngine(
            static_cast<ConfigurationWeb::SearchEngine::Type>(engine));
        const QUrl url = facade.urlFromUserInput(input);
        QCOMPARE(url.toString(), address);
        if (!words.isEmpty())
            QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), words);
    }

    void searchAndVideoHostsAreSettings()
    {
        ApplicationInterface facade;
        facade.get_configuration().get_configurationWeb().setSearchEngine(ConfigurationWeb::SearchEngine::QWANT);
        QSettings().setValue(ApplicationInterface::cst_setting_search_hosts[3], QStringLiteral("search.example.test"));
        QSettings().setValue(ApplicationInterface::cst_setting_video_host, QStringLiteral("video.example.test"));
        QCOMPARE(facade.urlFromUserInput(QStringLiteral("moon")).toString(), QStringLiteral("https://search.example.test/?q=moon"));
        QCOMPARE(facade.urlVideoFromUserInput(QStringLiteral("abc")).toString(), QStringLiteral("https://video.example.test/embed/abc"));
        QSettings().remove(ApplicationInterface::cst_setting_search_hosts[3]);
        QSettings().remove(ApplicationInterface::cst_setting_video_host);
        QCOMPARE(facade.urlFromUserInput(QStringLiteral("moon")).toString(), QStringLiteral("https://www.qwant.com/?q=moon"));
    }

    void videoAddress_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("address");
        QTest::newRow("identifier") << "dQw4w9WgXcQ" << "https://www.youtube.com/embed/dQw4w9WgXcQ";
        QTest::newRow("address kept") << "https://videos.example.org/v/1" << "https://videos.example.org/v/1";
        QTest::newRow("www address") << "www.example.org/v" << "http://www.example.org/v";
    }

    void videoAddress()
    {
        QFETCH(QString, input);
        QFETCH(QString, address);
        QCOMPARE(ApplicationInterface().urlVideoFromUserInput(input).toString(), address);
    }

    void addressParts_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("samePath");
        QTest::newRow("same path, other host and query")
            << "https://www.example.org/Docs/A?x=1" << "http://mirror.example.net/docs/a" << "www.example.org" << true;
        QTest::newRow("encoded blank") << "https://example.org/a%20b" << "https://example.org/a b" << "example.org" << true;
        QTest::newRow("other path") << "https://example.org/a" << "https://example.org/b" << "example.org" << false;
        QTest::newRow("host in capitals") << "https://WWW.Example.ORG/a" << "https://x/A" << "www.example.org" << true;
        QTest::newRow("no host") << "solar system" << "solar system" << "" << true;
    }

    void addressParts()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, host);
        QFETCH(bool, samePath);
        ApplicationInterface facade;
        QCOMPARE(facade.getURLHost(first), host);
        QCOMPARE(facade.compareUrl(first, second), samePath);
        QCOMPARE(facade.toUrl(first), QUrl(first, QUrl::TolerantMode));
    }

    void localFiles()
    {
        ApplicationInterface facade;
        const QString path = QDir::homePath() + QStringLiteral("/a b.png");
        QCOMPARE(facade.getURL(path), QUrl::fromLocalFile(path));
        QCOMPARE(facade.getLocalFile(QUrl::fromLocalFile(path)), path);
        QCOMPARE(facade.getLocalFile(QUrl(QStringLiteral("https://example.org/a"))), QStringLiteral("https://example.org/a"));
        QCOMPARE(facade.getLocalFile(QUrl()), QString());
    }

    // ------------------------------------------------------------ media files

    void images_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("expected");
        QTest::newRow("png") << "real.png" << QByteArray("PNG") << true;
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
            QVERIFY(image.save(path, format.constData()));
        }
        ApplicationInterface facade;
        QCOMPARE(facade.isImage(path), expected);
        QCOMPARE(facade.isImageFromUrl(QUrl::fromLocalFile(path)), expected);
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
        QTest::newRow("inside the name") << "https://example.org/a.png.txt" << true;
        QTest::newRow("capital suffix") << "https://example.org/a.PNG" << false;
        QTest::newRow("gif") << "https://example.org/a.gif" << false;
        QTest::newRow("in a folder only") << "https://example.org/a.png/page" << false;
    }

    void remoteImages()
    {
        QFETCH(QString, url);
        QFETCH(bool, expected);
        QCOMPARE(ApplicationInterface().isImageFromUrl(QUrl(url)), expected);
    }

    void videos_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("expected");
        QTest::newRow("mp4") << "/v/clip.mp4" << true;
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
        ApplicationInterface facade;
        QCOMPARE(facade.isVideo(file), expected);
        if (!file.isEmpty() && file.startsWith(QLatin1Char('/')))
            QCOMPARE(facade.isVideoFromUrl(QUrl::fromLocalFile(file)), expected);
        // Only local addresses have a local path.
        QCOMPARE(facade.isVideoFromUrl(QUrl(QStringLiteral("https://example.org/clip.mp4"))), false);
    }

    void imageToTempPath_data()
    {
        QTest::addColumn<QVariant>("data");
        QTest::addColumn<bool>("written");
        QImage image(4, 3, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QTest::newRow("image") << QVariant(image) << true;
        QTest::newRow("pixmap") << QVariant(QPixmap::fromImage(image)) << true;
        QTest::newRow("null image") << QVariant(QImage()) << false;
        QTest::newRow("text") << QVariant(QStringLiteral("red")) << false;
        QTest::newRow("nothing") << QVariant() << false;
    }

    void imageToTempPath()
    {
        QFETCH(QVariant, data);
        QFETCH(bool, written);
        const QString path = ApplicationInterface().writeImageToTempPath(data);
        if (!written) {
            QCOMPARE(path, QString());
            return;
        }
        QCOMPARE(QFileInfo(path).absolutePath(), tesyra::common::PathTool::GetInstance().getTempPath());
        QCOMPARE(QFileInfo(path).suffix(), QStringLiteral("png"));
        const QImage back(path);
        QCOMPARE(back.size(), QSize(4, 3));
        QCOMPARE(back.pixelColor(2, 1), QColor(Qt::red));
    }

    // ---------------------------------------------------------------- colours

    void colours_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QColor>("complementary");
        QTest::newRow("transparent") << QColor(Qt::transparent) << "#00000000" << QColor(Qt::white);
        QTest::newRow("invalid") << QColor() << "#00000000" << QColor(Qt::white);
        QTest::newRow("red: 510") << QColor(Qt::red) << "#ff0000" << QColor(Qt::white);
        QTest::newRow("half-transparent blue") << QColor(0, 0, 255, 128) << "#0000ff" << QColor(Qt::white);
        QTest::newRow("lower-case digits: 150") << QColor(0xAB, 0xCD, 0xEF) << "#abcdef" << QColor(Qt::black);
        QTest::newRow("black") << QColor(Qt::black) << "#000000" << QColor(Qt::white);
        QTest::newRow("white") << QColor(Qt::white) << "#ffffff" << QColor(Qt::black);
        QTest::newRow("grey 128: 381") << QColor(128, 128, 128) << "#808080" << QColor(Qt::black);
        QTest::newRow("grey 127: 384") << QColor(127, 127, 127) << "#7f7f7f" << QColor(Qt::black);
        QTest::newRow("grey 126: 387") << QColor(126, 126, 126) << "#7e7e7e" << QColor(Qt::white);
    }

    void colours()
    {
        QFETCH(QColor, color);
        QFETCH(QString, html);
        QFETCH(QColor, complementary);
        ApplicationInterface facade;
        QCOMPARE(facade.getHTMLCode(color), html);
        if (color.isValid())
            QCOMPARE(facade.getComplementaryColor(color), complementary);
        QCOMPARE(facade.isColorValid(color), color.isValid());
        QVERIFY(facade.compareColor(color, QColor(color)));
    }

    void colourNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("svg name") << "red" << true;
        QTest::newRow("hex") << "#12ab34" << true;
        QTest::newRow("hex with alpha") << "#8012ab34" << true;
        QTest::newRow("five digits") << "#12345" << false;
        QTest::newRow("unknown") << "notacolour" << false;
        QTest::newRow("empty") << "" << false;
    }

    void colourNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(ApplicationInterface().isColorValid(name), valid);
    }

    void colourParts_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("s");
        QTest::addColumn<double>("l");
        QTest::newRow("red") << QColor(Qt::red) << 0.0 << 1.0 << 0.5;
        QTest::newRow("blue") << QColor(Qt::blue) << 240.0 / 360.0 << 1.0 << 0.5;
        QTest::newRow("white") << QColor(Qt::white) << -1.0 << 0.0 << 1.0;
        QTest::newRow("black") << QColor(Qt::black) << -1.0 << 0.0 << 0.0;
    }

    void colourParts()
    {
        QFETCH(QColor, color);
        QFETCH(double, h);
        QFETCH(double, s);
        QFETCH(double, l);
        ApplicationInterface facade;
        QVERIFY(std::abs(facade.getH(color) - h) < 1e-3);
        QVERIFY(std::abs(facade.getS(color) - s) < 1e-3);
        QVERIFY(std::abs(facade.getL(color) - l) < 1e-3);
        QVERIFY(!facade.compareColor(color, QColor(Qt::green)));
    }

    // ---------------------------------------------------------------- dates

    void dateTexts_data()
    {
        QTest::addColumn<QDateTime>("dateTime");
        QTest::addColumn<QString>("expected");
        const QDate today = QDate::currentDate();
        const QDateTime earlier(today, QTime(0, 0, 1));
        const QDateTime yesterday(today.addDays(-1), QTime(13, 14, 15));
        const QDateTime longAgo(QDate(2019, 3, 4), QTime(5, 6, 7));
        QTest::newRow("earlier today") << earlier << "00:00:01";
        QTest::newRow("yesterday") << yesterday << QLocale::system().toString(yesterday, QLocale::ShortFormat);
        QTest::newRow("long ago") << longAgo << QLocale::system().toString(longAgo, QLocale::ShortFormat);
    }

    void dateTexts()
    {
        QFETCH(QDateTime, dateTime);
        QFETCH(QString, expected);
        QCOMPARE(ApplicationInterface().getDateTime(dateTime), expected);
    }

    void compareDateTimes_data()
    {
        QTest::addColumn<QDateTime>("first");
        QTest::addColumn<QDateTime>("second");
        QTest::addColumn<int>("expected");
        const QDateTime base(QDate(2022, 6, 1), QTime(12, 0), Qt::UTC);
        QTest::newRow("earlier") << base << base.addSecs(1) << -1;
        QTest::newRow("later") << base.addMSecs(1) << base << 1;
        QTest::newRow("same instant, other zone") << base << base.toOffsetFromUtc(3600) << 0;
        QTest::newRow("both invalid") << QDateTime() << QDateTime() << 0;
    }

    void compareDateTimes()
    {
        QFETCH(QDateTime, first);
        QFETCH(QDateTime, second);
        QFETCH(int, expected);
        QCOMPARE(ApplicationInterface().compareDateTime(first, second), expected);
    }

    void currentTimeAndBuildDate()
    {
        ApplicationInterface facade;
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const QDateTime now = facade.getCurrentDateTime();
        QCOMPARE(now.timeSpec(), Qt::UTC);
        QVERIFY(now >= before && now <= QDateTime::currentDateTimeUtc());

        const QString build = facade.getBuildDate();
        const QRegularExpression formatted(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} - \\d{2}:\\d{2}:\\d{2}$"));
        const QRegularExpression fallback(QStringLiteral("^[A-Z][a-z]{2} \\d{1,2} \\d{4} - \\d{2}:\\d{2}:\\d{2}$"));
        QVERIFY2(formatted.match(build).hasMatch() || fallback.match(build).hasMatch(), qPrintable(build));
        if (formatted.match(build).hasMatch()) {
            const QDateTime parsed = QDateTime::fromString(build, QStringLiteral("yyyy-MM-dd - hh:mm:ss"));
            QVERIFY(parsed.isValid());
            QVERIFY(parsed <= QDateTime::currentDateTime());
        }
    }

    // -------------------------------------------------------------- versions

    void versions()
    {
        ApplicationInterface facade;
        QCOMPARE(facade.getCurrentVersion(), 111);
        QCOMPARE(facade.isVersionDev(), false);
        QCOMPARE(facade.getVersionName(QStringLiteral("3")), QStringLiteral("Version 3"));
    }

    void versionIcons_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("icon");
        QTest::newRow("1") << "1" << "qrc:/images/alphabet/1_circle-48.svg";
        QTest::newRow("9") << "9" << "qrc:/images/alphabet/9_circle-48.svg";
        QTest::newRow("leading zero") << "07" << "qrc:/images/alphabet/7_circle-48.svg";
        QTest::newRow("not a number") << "x" << "";
        QTest::newRow("empty") << "" << "";
    }

    void versionIcons()
    {
        QFETCH(QString, version);
        QFETCH(QString, icon);
        QCOMPARE(ApplicationInterface().getVersionIcon(version), icon);
    }

    void userIcons_data()
    {
        QTest::addColumn<int>("user");
        QTest::addColumn<QString>("icon");
        QTest::newRow("0") << 0 << "qrc:/images/user/administrator_male-48.svg";
        QTest::newRow("1") << 1 << "qrc:/images/user/student_male-48.svg";
        QTest::newRow("2") << 2 << "qrc:/images/user/student_male-48.svg";
        QTest::newRow("3") << 3 << "qrc:/images/user/user_male_circle-48.svg";
        QTest::newRow("-1") << -1 << "qrc:/images/user/user_male_circle-48.svg";
    }

    void userIcons()
    {
        QFETCH(int, user);
        QFETCH(QString, icon);
        QCOMPARE(ApplicationInterface().getUserIcon(user), icon);
    }

    void courseItems_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        QTest::newRow("announcement") << int(Item::ANNOUNCEMENT) << "Announcement" << "qrc:/images/action/announcement.svg";
        QTest::newRow("questionnaire") << int(Item::QUESTIONNAIRE) << "Questionnaire" << "qrc:/images/communication/live_help.svg";
        QTest::newRow("text") << int(Item::TEXT) << "Text" << "qrc:/images/action/description.svg";
        QTest::newRow("none") << int(Item::NONE) << "None" << "";
    }

    void courseItems()
    {
        QFETCH(int, item);
        QFETCH(QString, name);
        QFETCH(QString, icon);
        ApplicationInterface facade;
        QCOMPARE(facade.getCourseItemName(item), name);
        QCOMPARE(facade.getCourseItemIcon(item), icon);
    }

    // ---------------------------------------------------------------- device

    void device()
    {
        ApplicationInterface facade;
        QCOMPARE(facade.isMobile(), false);
        const QSizeF size = QGuiApplication::primaryScreen()->physicalSize();
        const double inches = std::sqrt(size.width() * size.width() + size.height() * size.height()) / 25.4;
        QCOMPARE(facade.isPhone(), inches < 7.0);
        QCOMPARE(facade.getActiveScreenIndex(), 0);
        QCOMPARE(facade.getPos(), QCursor::pos());
    }

    void rawText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::newRow("markup") << "<p>Hello <b>world</b></p>" << "Hello world";
        QTest::newRow("entity") << "Tom &amp; Jerry" << "Tom & Jerry";
        QTest::newRow("plain") << "plain" << "plain";
        QTest::newRow("empty") << "" << "";
    }

    void rawText()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(ApplicationInterface().getRawText(html), text);
    }

    // ----------------------------------------------- archives and result files

    void archivePaths_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // below the backup folder; "" when refused
        QTest::newRow("plain") << "alice" << "pkg" << "alice/pkg.zip";
        QTest::newRow("zip removed") << "alice" << "pkg.zip" << "alice/pkg.zip";
        QTest::newRow("zip twice") << "alice" << "pkg.zip.zip" << "alice/pkg.zip";
        // Only trailing suffixes go: "a.zipb" and "ab" are two archives.
        QTest::newRow("zip inside") << "alice" << "a.zipb" << "alice/a.zipb.zip";
        QTest::newRow("no zip") << "alice" << "ab" << "alice/ab.zip";
        QTest::newRow("capital ZIP kept") << "alice" << "pkg.ZIP" << "alice/pkg.ZIP.zip";
        QTest::newRow("mail login") << "ada@example.org" << "0f8f" << "ada@example.org/0f8f.zip";
        QTest::newRow("empty name") << "alice" << "" << "";
        QTest::newRow("only .zip") << "alice" << ".zip" << "";
        QTest::newRow("dot dot") << "alice" << ".." << "";
        QTest::newRow("dot dot after .zip") << "alice" << "...zip" << "";
        QTest::newRow("parent folder") << "alice" << "../bob/pkg" << "";
        QTest::newRow("absolute") << "alice" << "/etc/passwd" << "";
        QTest::newRow("backslash") << "alice" << "..\\pkg" << "";
        QTest::newRow("empty login") << "" << "pkg" << "";
        QTest::newRow("login dot dot") << ".." << "pkg" << "";
        QTest::newRow("login with folder") << "a/b" << "pkg" << "";
    }

    void archivePaths()
    {
        QFETCH(QString, login);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        ApplicationInterface facade;
        facade.setLogin(login);
        LogLines log;
        const QString path = facade.getCourseOutputArchivePath(name);
        if (expected.isEmpty()) {
            QCOMPARE(path, QString());
            QCOMPARE(log.errors.size(), 1);
        } else {
            QCOMPARE(path, backup() + QDir::separator() + expected);
            QVERIFY(log.errors.isEmpty());
        }
    }

    void resultPaths_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // below the backup folder; "" when refused
        QTest::newRow("plain") << "pkg" << "student_42/pkg.json";
        QTest::newRow("archive name") << "pkg.zip" << "student_42/pkg.json";
        QTest::newRow("result name") << "pkg.json" << "student_42/pkg.json";
        QTest::newRow("json then zip") << "pkg.json.zip" << "student_42/pkg.json";
        QTest::newRow("zip then json") << "pkg.zip.json" << "student_42/pkg.json";
        QTest::newRow("json inside") << "a.jsonb" << "student_42/a.jsonb.json";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("only suffixes") << ".json.zip" << "";
        QTest::newRow("parent folder") << "../student_7/pkg" << "";
        QTest::newRow("dot dot") << "...json" << "";
    }

    void resultPaths()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        ApplicationInterface facade;
        // The login plays no part in result files.
        facade.setLogin(QStringLiteral("someone"));
        const int kid = addKid(facade, QStringLiteral("Alice"), 42);
        LogLines log;
        const QString path = facade.getKidPackagePath(kid, name);
        if (expected.isEmpty()) {
            QCOMPARE(path, QString());
            QCOMPARE(log.errors.size(), 1);
        } else {
            QCOMPARE(path, backup() + QDir::separator() + expected);
            QVERIFY(log.errors.isEmpty());
        }
        QCOMPARE(facade.getKidPackagePath(kid + 1000, QStringLiteral("pkg")), QString());
    }

    void packageNamesAndCurrentKid()
    {
        ApplicationInterface facade;
        QCOMPARE(facade.getPackagePath(), TesyraPath::getTempPath());

        const QString first = facade.getNewPackageName();
        const QString second = facade.getNewPackageName();
        const QRegularExpression uuid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
        QVERIFY2(uuid.match(first).hasMatch(), qPrintable(first));
        QVERIFY(first != second);
        QVERIFY(ApplicationInterface::isSafeName(first));

        QCOMPARE(facade.getCurrentKid(), QString());
        const int kid = addKid(facade, QStringLiteral("Bea"), 5);
        facade.loadKidSettings(kid);
        QCOMPARE(facade.getCurrentKidId(), kid);
        QCOMPARE(facade.getCurrentKid(), QStringLiteral("Bea"));
    }

    // --------------------------------------------------------------- topics

    void duplicateTopic_data()
    {
        QTest::addColumn<QStringList>("packages");
        QTest::addColumn<QList<bool>>("present");
        QTest::newRow("all archives") << QStringList { "p1", "p2" } << QList<bool> { true, true };
        QTest::newRow("missing archives") << QStringList { "p3", "p4" } << QList<bool> { false, false };
        QTest::newRow("one missing") << QStringList { "p5", "p6.zip" } << QList<bool> { false, true };
        QTest::newRow("unsafe package name") << QStringList { "../../escape", "p7" } << QList<bool> { false, true };
    }

    void duplicateTopic()
    {
        QFETCH(QStringList, packages);
        QFETCH(QList<bool>, present);
        ApplicationInterface facade;
        facade.setLogin(QStringLiteral("author"));
        for (int i = 0; i < packages.size(); ++i) {
            if (present.at(i))
                QVERIFY(writeFile(facade.getCourseOutputArchivePath(packages.at(i)), packages.at(i).toUtf8()));
        }
        const QStringList homeBefore = treeOf(QDir::homePath());
        const QStringList tempBefore = treeOf(QDir::tempPath());

        Topic original = makeTopic(packages);
        const QDateTime before = QDateTime::currentDateTimeUtc();
        LogLines log;
        std::unique_ptr<Topic> copy(facade.duplicateTopic(&original));
        QVERIFY(copy);
        QVERIFY(!copy->parent());
        QVERIFY(copy->id() != original.id());
        QCOMPARE(copy->databaseId(), -1);
        QCOMPARE(copy->name(), original.name());
        QCOMPARE(copy->description(), original.description());
        QCOMPARE(copy->authorName(), original.authorName());
        QVERIFY(copy->creationDateTime() >= before);
        QCOMPARE(copy->creationDateTime().timeSpec(), Qt::UTC);
        QVERIFY(copy->updateDateTime().isNull());

        int copied = 0;
        int missing = 0;
        for (int i = 0; i < packages.size(); ++i) {
            if (!present.at(i)) {
                ++missing;
                continue;
            }
            const Course& course = copy->courseList().at(copied++);
            const Course& source = original.courseList().at(i);
            QCOMPARE(course.version(), source.version());
            QVERIFY(course.id() != source.id());
            QCOMPARE(course.databaseId(), -1);
            QCOMPARE(course.topicId(), -1);
            QCOMPARE(course.publicationState(), 1);
            QVERIFY(course.creationDateTime() >= before);
            QVERIFY(course.updateDateTime().isNull());
            QVERIFY(course.package() != source.package());
            QCOMPARE(readFile(facade.getCourseOutputArchivePath(course.package())), packages.at(i).toUtf8());
            QCOMPARE(readFile(facade.getCourseOutputArchivePath(source.package())), packages.at(i).toUtf8());
        }
        QCOMPARE(copy->courseList().size(), copied);
        QCOMPARE(log.errors.filter(QStringLiteral("Cannt copy ")).size(), missing);
        // The original is untouched and nothing else appeared anywhere.
        QCOMPARE(original.courseList().size(), packages.size());
        QCOMPARE(original.databaseId(), 12);
        QStringList homeAfter = treeOf(QDir::homePath());
        for (int i = 0; i < copy->courseList().size(); ++i)
            homeAfter.removeAll(QStringLiteral(".tesyra/backup/author/%1.zip").arg(copy->courseList().at(i).package()));
        QCOMPARE(homeAfter, homeBefore);
        QCOMPARE(treeOf(QDir::tempPath()), tempBefore);
    }

    void duplicateTopicWithoutCourses()
    {
        ApplicationInterface facade;
        facade.setLogin(QStringLiteral("author"));
        Topic empty = makeTopic({});
        QCOMPARE(facade.duplicateTopic(&empty), nullptr);
        QCOMPARE(facade.duplicateTopic(nullptr), nullptr);
    }

    void updateTopicData()
    {
        ApplicationInterface facade;
        Topic local = makeTopic({ "a", "b" });
        local.setDatabaseId(-1);
        facade.get_tesyraModel().get_topicModel().addTopic(&local);

        Topic answer;
        answer.setDatabaseId(555);
        answer.setAuthorId(9);
        answer.setAuthorMail(QStringLiteral("ada@example.org"));
        answer.setAuthorName(QStringLiteral("Ada L."));
        answer.setName(QStringLiteral("Ignored"));
        answer.setCreationDateTime(QDateTime(QDate(2023, 1, 1), QTime(1, 1), Qt::UTC));
        answer.setUpdateDateTime(QDateTime(QDate(2023, 2, 2), QTime(2, 2), Qt::UTC));

        QVERIFY(!facade.updateTopicData(local.id() + 1000, &answer));
        QVERIFY(facade.updateTopicData(local.id(), &answer));
        const Topic& stored = facade.get_tesyraModel().get_topicModel().topicList().get(local.id());
        QCOMPARE(stored.databaseId(), 555);
        QCOMPARE(stored.authorId(), 9);
        QCOMPARE(stored.authorMail(), QStringLiteral("ada@example.org"));
        QCOMPARE(stored.authorName(), QStringLiteral("Ada L."));
        QCOMPARE(stored.name(), QStringLiteral("Planets"));
        QCOMPARE(stored.creationDateTime(), answer.creationDateTime());
        QCOMPARE(stored.updateDateTime(), answer.updateDateTime());
        QCOMPARE(stored.courseList().at(0).topicId(), 555);
        QCOMPARE(stored.courseList().at(1).topicId(), 555);
    }

    void updateCourseData_data()
    {
        QTest::addColumn<QString>("answerPackage");
        QTest::addColumn<bool>("archive");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QString>("storedPackage");
        QTest::addColumn<QString>("error");
        QTest::newRow("renamed") << "server-name" << true << true << "server-name" << "";
        QTest::newRow("same name") << "local" << true << false << "local" << "";
        QTest::newRow("archive missing") << "server-name" << false << false << "local"
                                         << "Cannot rename package local to server-name";
        QTest::newRow("unsafe answer") << "../../escape" << true << false << "local"
                                       << "Cannot rename package local to ";
    }

    void updateCourseData()
    {
        QFETCH(QString, answerPackage);
        QFETCH(bool, archive);
        QFETCH(bool, expected);
        QFETCH(QString, storedPackage);
        QFETCH(QString, error);

        ApplicationInterface facade;
        facade.setLogin(QStringLiteral("uploader"));
        Topic local = makeTopic({ "local" });
        facade.get_tesyraModel().get_topicModel().addTopic(&local);
        const int courseId = local.courseList().at(0).id();
        const QString oldPath = facade.getCourseOutputArchivePath(QStringLiteral("local"));
        QFile::remove(oldPath);
        if (archive)
            QVERIFY(writeFile(oldPath, "zip bytes"));
        const QStringList homeBefore = treeOf(QDir::homePath());

        Course answer;
        answer.setDatabaseId(901);
        answer.setPackage(answerPackage);
        answer.setCreationDateTime(QDateTime(QDate(2024, 3, 3), QTime(3, 3), Qt::UTC));
        answer.setUpdateDateTime(QDateTime(QDate(2024, 4, 4), QTime(4, 4), Qt::UTC));

        LogLines log;
        QCOMPARE(facade.updateCourseData(local.id(), courseId, &answer), expected);
        const Course& stored =
            facade.get_tesyraModel().get_topicModel().topicList().get(local.id()).courseList().get(courseId);
        QCOMPARE(stored.databaseId(), 901);
        QCOMPARE(stored.creationDateTime(), answer.creationDateTime());
        QCOMPARE(stored.updateDateTime(), answer.updateDateTime());
        QCOMPARE(stored.package(), storedPackage);
        if (error.isEmpty())
            QVERIFY(log.errors.filter(QStringLiteral("Cannot rename")).isEmpty());
        else
            QCOMPARE(log.errors.filter(QStringLiteral("Cannot rename")), QStringList { error });

        if (expected) {
            QVERIFY(!QFileInfo::exists(oldPath));
            QCOMPARE(readFile(facade.getCourseOutputArchivePath(answerPackage)), QByteArray("zip bytes"));
        } else {
            QCOMPARE(treeOf(QDir::homePath()), homeBefore);
        }
    }

    void updateCourseDataOfUnknownCourse()
    {
        ApplicationInterface facade;
        facade.setLogin(QStringLiteral("uploader"));
        Topic local = makeTopic({ "local" });
        facade.get_tesyraModel().get_topicModel().addTopic(&local);
        Course answer;
        answer.setDatabaseId(5);
        QVERIFY(!facade.updateCourseData(local.id() + 1000, local.courseList().at(0).id(), &answer));
        QVERIFY(!facade.updateCourseData(local.id(), local.courseList().at(0).id() + 1000, &answer));
        QCOMPARE(facade.get_tesyraModel().get_topicModel().topicList().get(local.id()).courseList().at(0).databaseId(), 100);
    }

    // ------------------------------------------------------------ usage hits

    void hitsReachTheTracker()
    {
        ServerProcess collector;
        QVERIFY2(collector.start(QStringLiteral("core/tests/analytics_collector.py")), qPrintable(collector.errorText()));
        QSettings().setValue(GoogleAnalytics::cst_setting_collect_url, collector.baseUrl() + QStringLiteral("/collect"));

        {
            ApplicationInterface facade;
            facade.sendScreenView(QString());
            facade.sendScreenView(QStringLiteral("Tesyra/Home"));
            facade.sendScreenView(QStringLiteral("https://www.example.org/page?x=1"));
            facade.sendAppView(QStringLiteral("Designer/Home"));
            facade.sendEvent(QString(), QStringLiteral("Open"));
            facade.sendEvent(QStringLiteral("http://site.example/a"), QStringLiteral("Open"), QStringLiteral("link"), 3);
            facade.sendEvent(QStringLiteral("Quiz"), QStringLiteral("Answer"));
            facade.sendException(QString());
            facade.sendException(QStringLiteral("boom"));
            facade.sendException(QStringLiteral("minor"), false);
            facade.getGoogleAnalytics()->startSending();

            QJsonArray hits;
            QElapsedTimer timer;
            timer.start();
            while (timer.elapsed() < 10000) {
                hits = QJsonDocument::fromJson(collector.get(QStringLiteral("/control/hits")).body).array();
                if (hits.size() >= 7)
                    break;
                QTest::qWait(50);
            }
            QTest::qWait(200);
            hits = QJsonDocument::fromJson(collector.get(QStringLiteral("/control/hits")).body).array();

            const auto value = [](const QJsonValue& hit, const QString& key) {
                for (const QJsonValue& pair : hit.toObject().value("params").toArray()) {
                    if (pair.toArray().at(0).toString() == key)
                        return pair.toArray().at(1).toString();
                }
                return QStringLiteral("<absent>");
            };
            QStringList seen;
            for (const QJsonValue& hit : hits) {
                const QString type = value(hit, "t");
                if (type == QLatin1String("event"))
                    seen << QStringLiteral("event %1 %2 %3 %4").arg(value(hit, "ec"), value(hit, "ea"), value(hit, "el"), value(hit, "ev"));
                else if (type == QLatin1String("exception"))
                    seen << QStringLiteral("exception %1 %2").arg(value(hit, "exd"), value(hit, "exf"));
                else
                    seen << QStringLiteral("%1 %2").arg(type, value(hit, "cd"));
            }
            QCOMPARE(seen, (QStringList { "screenview Tesyra/Home", "screenview www.example.org",
                                          "screenview Designer/Home", "event site.example Open link 3",
                                          "event Quiz Answer <absent> <absent>", "exception boom 1",
                                          "exception minor 0" }));
        }
        QSettings().remove(GoogleAnalytics::cst_setting_collect_url);
    }
};

QTEST_MAIN(TestFacadeServices)

#include "tst_facadeservices.moc"
