// Web pictures in every place the pages show one, through the programs'
// network access of their QML engines, against the service stand-in on
// 127.0.0.1: a small picture shows; one whose header claims a huge size, a
// body beyond the byte bound, a body that never ends and a redirection to a
// local file are refused with a bounded memory, the window answering, and
// the server seeing only the picture's own request. The update dialog's
// description fetches nothing.
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include <memory>
#include <zlib.h>

#include "app/startup/qmltypes.h"
#include "app/startup/webaccess.h"
#include "common/sanitizers.h"
#include "common/testpictures.h"
#include "helper_residentmemory.h"
#include "helper_webservice.h"

namespace {

// What one case may add to the process's peak resident memory: the bound of
// a reply (16 MiB), the copies a reader makes of it and the window's own
// growth. A picture of 20000 x 20000 decoded would take 400 MB to 1.6 GB.
const qint64 cst_memoryBound = 256LL * 1024 * 1024;
// The longest the window may go without running its events (the sanitizers
// slow everything down about five times).
const qint64 cst_answerMs = TESYRA_ASAN ? 2500 : 500;
const int cst_waitMs = 60000;
// The colour of the small picture, found in the window when it shows.
const QRgb cst_shown = qRgb(255, 0, 255);

QByteArray pngChunk(const char* type, const QByteArray& data)
{
    QByteArray chunk;
    uchar length[4];
    qToBigEndian<quint32>(quint32(data.size()), length);
    chunk.append(reinterpret_cast<const char*>(length), 4);
    const QByteArray body = QByteArray(type) + data;
    chunk.append(body);
    uchar crc[4];
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))), crc);
    chunk.append(reinterpret_cast<const char*>(crc), 4);
    return chunk;
}

// A whole, decodable PNG of side x side pixels of one grey (palette),
// compressed to a few hundred kilobytes.
QByteArray hugePng(int side)
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(side), reinterpret_cast<uchar*>(header.data()));
    qToBigEndian<quint32>(quint32(side), reinterpret_cast<uchar*>(header.data()) + 4);
    header[8] = 8; // bit depth
    header[9] = 3; // palette
    QByteArray compressed;
    z_stream stream {};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK)
        return QByteArray();
    const QByteArray row(side + 1, '\0');
    char out[65536];
    for (int y = 0; y <= side; ++y) {
        const bool last = y == side;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
        stream.avail_in = last ? 0 : uInt(row.size());
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof(out);
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(out, int(sizeof(out) - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header)
           + pngChunk("PLTE", QByteArray("\x80\x80\x80", 3)) + pngChunk("IDAT", compressed)
           + pngChunk("IEND", QByteArray());
}

QByteArray smallPng()
{
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(cst_shown);
    return tesyra::test::encodedImage(image, "PNG");
}

// A JPEG whose frame header claims side x side pixels; the decoder fills
// what its data lacks, so it would decode that whole size.
QByteArray hugeJpeg(int side)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(qRgb(128, 128, 128));
    QByteArray bytes = tesyra::test::encodedImage(image, "JPG");
    for (int i = 0; i + 8 < bytes.size(); ++i) {
        if (uchar(bytes[i]) == 0xFF && (uchar(bytes[i + 1]) == 0xC0 || uchar(bytes[i + 1]) == 0xC2)) {
            qToBigEndian<quint16>(quint16(side), reinterpret_cast<uchar*>(bytes.data()) + i + 5);
            qToBigEndian<quint16>(quint16(side), reinterpret_cast<uchar*>(bytes.data()) + i + 7);
            return bytes;
        }
    }
    return QByteArray();
}

// A 40 x 40 SVG whose image element names href.
QByteArray svgNaming(const QString& href)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                          "width=\"40\" height=\"40\"><image x=\"0\" y=\"0\" width=\"40\" height=\"40\" "
                          "xlink:href=\"%1\"/></svg>")
        .arg(href)
        .toUtf8();
}

QByteArray svgEmbedding(const QByteArray& png)
{
    return svgNaming(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
}

QJsonObject media(const QString& file, const QByteArray& bytes, const QString& type)
{
    return QJsonObject { { "file", file },
                         { "base64", QString::fromLatin1(bytes.toBase64()) },
                         { "contentType", type } };
}

// The warnings of the refused addresses, from any thread.
QMutex g_mutex;
QStringList g_refusals;
QtMessageHandler g_previous = nullptr;

void recordRefusals(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("Web address ")) && message.contains(QLatin1String(" refused: "))) {
        QMutexLocker lock(&g_mutex);
        g_refusals.append(message);
    }
    if (g_previous)
        g_previous(type, context, message);
}

QStringList refusals()
{
    QMutexLocker lock(&g_mutex);
    return g_refusals;
}

// The longest stretch without the window's events running.
class Heartbeat
{
public:
    Heartbeat()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_longest = qMax(m_longest, m_clock.restart()); });
        m_clock.start();
        m_timer.start();
    }
    qint64 longest() { return qMax(m_longest, m_clock.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

bool windowShows(QQuickWindow* window, QRgb colour)
{
    const QImage shot = window->grabWindow().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < shot.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x) {
            if (qAbs(qRed(line[x]) - qRed(colour)) < 16 && qAbs(qGreen(line[x]) - qGreen(colour)) < 16
                && qAbs(qBlue(line[x]) - qBlue(colour)) < 16)
                return true;
        }
    }
    return false;
}

} // namespace

class TestWebPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void pictures_data();
    void pictures();
    void updateDescription_data();
    void updateDescription();

private:
    QString pictureUrl(const QString& file) const;
    // The window with the place's QML; null when it cannot be made.
    QQuickWindow* makeWindow(const QString& body);
    bool seedWith(const QString& description);
    QJsonArray mediaRequests();
    // Loads a picture (hidden) in the window through the engine's picture
    // reader and waits until it is in: the reader, which fetches and decodes
    // in order, is done with what the place asked for before.
    bool readerIdle(QQuickWindow* window);

    std::unique_ptr<WebService> m_service;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QTemporaryDir m_folder;
    QJsonArray m_media;
    int m_case = 0;
};

void TestWebPictures::initTestCase()
{
    g_previous = qInstallMessageHandler(recordRefusals);
    QVERIFY(m_folder.isValid());
    m_service = std::make_unique<WebService>();
    QVERIFY2(m_service->start(), qPrintable(m_service->errorText()));

    // The local picture a redirection names: it must never show.
    QFile local(m_folder.filePath(QStringLiteral("local.png")));
    QVERIFY(local.open(QIODevice::WriteOnly));
    local.write(smallPng());
    local.close();

    const QByteArray png = hugePng(20000);
    QVERIFY(png.size() > 1000 && png.size() < 4 * 1024 * 1024);
    const QByteArray jpeg = hugeJpeg(20000);
    QVERIFY(!jpeg.isEmpty());
    m_media = QJsonArray {
        media(QStringLiteral("small.png"), smallPng(), QStringLiteral("image/png")),
        media(QStringLiteral("claims-huge.png"), png, QStringLiteral("image/png")),
        media(QStringLiteral("claims-huge.jpg"), jpeg, QStringLiteral("image/jpeg")),
        media(QStringLiteral("small.svg"), svgEmbedding(smallPng()), QStringLiteral("image/svg+xml")),
        // What the header tells is not what is decoded.
        media(QStringLiteral("huge-entry.ico"), tesyra::test::iconAround(png), QStringLiteral("image/x-icon")),
        media(QStringLiteral("embeds-huge.svg"), svgEmbedding(png), QStringLiteral("image/svg+xml")),
        // The SVG renderer would read the local file it names.
        media(QStringLiteral("names-local.svg"), svgNaming(local.fileName()), QStringLiteral("image/svg+xml")),
    };
    // Beyond the byte bound, announced; and one that never ends, with no length.
    QJsonObject oversize = media(QStringLiteral("oversize.png"), smallPng(), QStringLiteral("image/png"));
    oversize.insert("size", 300.0 * 1024 * 1024);
    m_media.append(oversize);
    QJsonObject endless = media(QStringLiteral("endless.png"), smallPng(), QStringLiteral("image/png"));
    endless.insert("endless", true);
    m_media.append(endless);
    QJsonObject redirect { { "file", "to-local.png" },
                           { "location", QUrl::fromLocalFile(local.fileName()).toString() } };
    m_media.append(redirect);

    tesyra::startup::registerAllQmlTypes(tesyra::startup::Program::Learner);
    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(QStringLiteral(TESYRA_STAGE_QML_DIR));
    // As the programs' start-up does.
    tesyra::startup::installNetworkAccess(*m_engine);
}

void TestWebPictures::init()
{
    ++m_case;
    {
        QMutexLocker lock(&g_mutex);
        g_refusals.clear();
    }
}

void TestWebPictures::cleanupTestCase()
{
    m_window.reset();
    m_engine.reset();
    m_service.reset();
    qInstallMessageHandler(g_previous);
}

QString TestWebPictures::pictureUrl(const QString& file) const
{
    // A query of its own per case: no cache answers for the server.
    return QStringLiteral("%1/media/%2?case=%3").arg(m_service->baseUrl(), file).arg(m_case);
}

bool TestWebPictures::seedWith(const QString& description)
{
    const QJsonObject update { { "app", "11" },         { "number", "99.0.0" },  { "file", "tesyra-setup-99.0.0.exe" },
                               { "installerSize", 16 }, { "name", "Tesyra 99" }, { "description", description } };
    return m_service->seed(QJsonObject { { "media", m_media }, { "updates", QJsonArray { update } } });
}

QJsonArray TestWebPictures::mediaRequests()
{
    QJsonArray out;
    for (const QJsonValue& entry : m_service->log()) {
        if (entry.toObject().value("path").toString().startsWith(QLatin1String("/media/")))
            out.append(entry);
    }
    return out;
}

bool TestWebPictures::readerIdle(QQuickWindow* window)
{
    QQmlComponent component(m_engine.get());
    component.setData(QStringLiteral("import QtQuick 2.12\nImage { visible: false; source: '%1' }")
                          .arg(pictureUrl(QStringLiteral("small.png")) + QStringLiteral("&probe"))
                          .toUtf8(),
                      QUrl());
    std::unique_ptr<QObject> probe(component.create());
    auto* item = qobject_cast<QQuickItem*>(probe.get());
    if (!item)
        return false;
    item->setParentItem(window->contentItem());
    return QTest::qWaitFor([&] { return item->property("status").toInt() == 1; }, cst_waitMs);
}

QQuickWindow* TestWebPictures::makeWindow(const QString& body)
{
    m_window.reset();
    const QString text = QStringLiteral("import QtQuick 2.12\n"
                                        "import QtQuick.Controls 2.12\n"
                                        "import com.tesyra 1.0 as Tesyra\n"
                                        "import Tesyra.Gui 1.0 as Gui\n"
                                        "ApplicationWindow {\n"
                                        "    width: 800; height: 600; visible: true\n"
                                        "    %1\n"
                                        "}\n")
                             .arg(body);
    QQmlComponent component(m_engine.get());
    component.setData(text.toUtf8(), QUrl(QStringLiteral("qrc:/webpictures/case%1.qml").arg(m_case)));
    QObject* object = component.create();
    if (!object) {
        qWarning("%s", qPrintable(component.errorString()));
        return nullptr;
    }
    m_window.reset(qobject_cast<QQuickWindow*>(object));
    return m_window.get();
}

// Places × picture kinds. "%1" in a place stands for the picture's address.
void TestWebPictures::pictures_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("shows");

    const QList<QPair<const char*, QString>> places {
        { "text img",
          QStringLiteral("Gui.BlockItem { objectName: 'place'; width: 800; height: 600; __block: Tesyra.BlockText "
                         "{ text: '<p>Look <img src=\"%1\" width=\"20\" height=\"20\"></p>' } }") },
        { "quiz text",
          QStringLiteral("Gui.BlockItem { objectName: 'place'; width: 800; height: 600; __block: Tesyra.BlockQuiz "
                         "{ question: 'Which? <img src=\"%1\" width=20 height=20>' } }") },
        { "definition",
          QStringLiteral("Gui.DefinitionPage { objectName: 'place'; width: 800; height: 600; Component.onCompleted: "
                         "load('Word', '<p>Means <img src=\"%1\" width=20 height=20></p>', '') }") },
        { "image block",
          QStringLiteral("Gui.BlockItem { objectName: 'place'; width: 800; height: 600; __block: Tesyra.BlockImage "
                         "{ image: '%1' } }") },
        { "page background",
          QStringLiteral("Gui.PageBackground { objectName: 'place'; width: 800; height: 600; image: '%1' }") },
        { "quiz picture",
          QStringLiteral("Gui.BlockItem { objectName: 'place'; width: 800; height: 600; __block: Tesyra.BlockQuiz "
                         "{ question: 'Which?'; image: '%1' } }") },
    };
    const QList<QPair<const char*, bool>> kinds {
        { "small.png", true },        { "claims-huge.png", false }, { "claims-huge.jpg", false },
        { "oversize.png", false },    { "endless.png", false },     { "to-local.png", false },
        { "small.svg", true },        { "huge-entry.ico", false },  { "embeds-huge.svg", false },
        { "names-local.svg", false },
    };
    for (const auto& place : places) {
        for (const auto& kind : kinds)
            QTest::addRow("%s, %s", place.first, kind.first) << place.second << QString(kind.first) << kind.second;
    }
}

void TestWebPictures::pictures()
{
    QFETCH(QString, place);
    QFETCH(QString, file);
    QFETCH(bool, shows);
    QVERIFY(seedWith(QString()));
    const QString url = pictureUrl(file);

    const qint64 rest = residentmemory::restartPeak();
    QQuickWindow* window = makeWindow(place.arg(url));
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    Heartbeat heartbeat;

    const QString path = QStringLiteral("/media/") + file;
    QVERIFY(m_service->waitForRequests(path, QString(), 1, cst_waitMs));
    // Nothing more of the answer goes out: all of it did, or the connection
    // is gone.
    QVERIFY(m_service->waitAnswersOver(path, QString(), cst_waitMs));
    // The engine is done with the picture: decoded, or refused. A text
    // block draws a picture that came after its layout without another one.
    QVERIFY(readerIdle(window));
    QString problem;
    QVERIFY2(residentmemory::peakWithin(rest, cst_memoryBound, &problem), qPrintable(problem));
    if (shows) {
        QTRY_VERIFY_WITH_TIMEOUT(windowShows(window, cst_shown), cst_waitMs);
    } else {
        QVERIFY(!windowShows(window, cst_shown));
    }
    qInfo("longest time without events: %lld ms", heartbeat.longest());
    QVERIFY2(heartbeat.longest() < cst_answerMs, qPrintable(QString::number(heartbeat.longest())));

    // Only the picture itself was asked for (again for each size an item
    // decodes it at), besides the reader's probe.
    const QJsonArray requests = m_service->log();
    QVERIFY(!requests.isEmpty());
    for (const QJsonValue& value : requests) {
        const QJsonObject entry = value.toObject();
        if (entry.value("query").toString() == QStringLiteral("case=%1&probe").arg(m_case))
            continue;
        QCOMPARE(entry.value("method").toString(), QStringLiteral("GET"));
        QCOMPARE(entry.value("path").toString(), path);
        QCOMPARE(entry.value("query").toString(), QStringLiteral("case=%1").arg(m_case));
    }

    // The log says why a picture is not shown.
    QCOMPARE(refusals().isEmpty(), shows);
    m_window.reset();
}

void TestWebPictures::updateDescription_data()
{
    QTest::addColumn<QString>("file");
    for (const char* file : { "small.png", "claims-huge.png", "claims-huge.jpg", "oversize.png", "endless.png",
                              "to-local.png", "huge-entry.ico", "embeds-huge.svg", "names-local.svg" })
        QTest::newRow(file) << QString(file);
}

void TestWebPictures::updateDescription()
{
    QFETCH(QString, file);
    const QString url = pictureUrl(file);
    // Every way rich text could load the picture.
    const QString description =
        QStringLiteral("<p><b>Bold words</b> and <i>slanted</i> <img src=\"%1\" width=20 height=20></p>"
                       "<table background=\"%1\"><tr><td background=\"%1\">cell</td></tr></table>"
                       "<p style=\"background-image: url(%1)\">styled</p>"
                       "<style>p { background-image: url(%1) }</style><link rel=stylesheet href=\"%1\">"
                       "<body background=\"%1\"><ul><li>listed</li></ul>")
            .arg(url);
    QVERIFY(seedWith(description));

    const qint64 rest = residentmemory::restartPeak();
    QQuickWindow* window = makeWindow(
        QStringLiteral("Gui.UpdaterDialog { objectName: 'updater'; baseUrl: '%1' }").arg(m_service->baseUrl()));
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    Heartbeat heartbeat;
    auto* dialog = window->findChild<QObject*>(QStringLiteral("updater"));
    QVERIFY(dialog);
    QVERIFY(QMetaObject::invokeMethod(dialog, "startCheckUpdate", Q_ARG(QVariant, QVariant(true))));
    QTRY_VERIFY_WITH_TIMEOUT(dialog->property("visible").toBool(), cst_waitMs);
    QQuickItem* label = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (label = window->contentItem()->findChild<QQuickItem*>(QStringLiteral("updateDescription")))
            && label->isVisible(),
        cst_waitMs);
    // The formatting stays; nothing that loads does.
    const QString shown = label->property("text").toString();
    QVERIFY2(shown.contains(QLatin1String("<b>Bold words</b>")), qPrintable(shown));
    QVERIFY(shown.contains(QLatin1String("<i>slanted</i>")));
    QVERIFY(shown.contains(QLatin1String("<li>listed</li>")));
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_VERIFY(label->property("paintedHeight").toReal() > 0);

    // The engine fetches in order: once a picture asked for after the
    // description's layout is in, any request of the description was sent.
    QVERIFY(readerIdle(window));
    qInfo("longest time without events: %lld ms", heartbeat.longest());
    QVERIFY2(heartbeat.longest() < cst_answerMs, qPrintable(QString::number(heartbeat.longest())));

    QString problem;
    QVERIFY2(residentmemory::peakWithin(rest, cst_memoryBound, &problem), qPrintable(problem));

    // The server saw the check and the probe, nothing of the description.
    const QJsonArray requests = mediaRequests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().toObject().value("query").toString(), QStringLiteral("case=%1&probe").arg(m_case));
    QCOMPARE(m_service->requests(QStringLiteral("/appUpdate.php"), QStringLiteral("check")).size(), 1);
    QCOMPARE(m_service->log().size(), 2);
    QVERIFY(refusals().isEmpty());
    QVERIFY2(!shown.contains(QLatin1String("/media/")), qPrintable(shown));
    m_window.reset();
}

QTEST_MAIN(TestWebPictures)
#include "tst_webpictures.moc"
