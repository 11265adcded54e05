#include "qmltestsupport.h"

#include <QAbstractEventDispatcher>
#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <unistd.h>
#include <utility>
#include <zlib.h>

#include "common/passwordtool.h"
#include "common/passwordverifier.h"
#include "common/sanitizers.h"
#include "common/testpictures.h"
#include "common/testsupport.h"
#include "core/managerconnection.h"
#include "core/packagewriter.h"
#include "core/signinmigration.h"
#include "datamodel/package.h"
#include "datamodel/tesyrapath.h"
#include "helper_residentmemory.h"
#include "helper_webservice.h"

// Keeps the pointer without taking ownership, so a service that is passed in must outlive this
// object.
QmlTestSupport::QmlTestSupport(WebService* service, QObject* parent)
    : QObject(parent)
    , m_service(service)
{
}

namespace {

// The runner's own view lends the engine its window's incubation controller,
// which the render loop drives between frames. Under load an asynchronous
// creation (the settings page's panel loader) was seen left there unfinished
// for seconds, until its page was left, and Qt then reports it as still being
// made when the engine goes. A timer drives the creations instead.
class TimedIncubationController : public QObject, public QQmlIncubationController
{
public:
    explicit TimedIncubationController(QObject* parent)
        : QObject(parent)
    {
        // Each tick of 4 ms gives creation a slice of up to 5 ms, so that other events still get
        // their turn between slices.
        m_timer.setInterval(4);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // While held, the timer goes on ticking without doing anything. Creation therefore
            // resumes at the next tick after release, with no event needed to wake it.
            if (m_held)
                return;
            incubateFor(5);
            // An idle controller stops its timer; incubatingObjectCountChanged() starts it again
            // when the next asynchronous creation arrives.
            if (incubatingObjectCount() == 0)
                m_timer.stop();
        });
    }

    // Sets the flag, then runs the count handler by hand so that the timer matches the present
    // count: running when objects are waiting, stopped when there are none.
    void hold(bool held)
    {
        m_held = held;
        incubatingObjectCountChanged(incubatingObjectCount());
    }

protected:
    // The engine calls this when the number of incubating objects changes. The isActive() test
    // keeps a running timer from being restarted, which would push its next tick back with every
    // new object.
    void incubatingObjectCountChanged(int count) override
    {
        if (count > 0 && !m_timer.isActive())
            m_timer.start();
        else if (count == 0)
            m_timer.stop();
    }

private:
    QTimer m_timer;
    bool m_held = false;
};

} // namespace

// Has to run before the engine loads a test document, since the documents find these names in the
// root context. The service's address is read once here and is an empty string without a service.
void QmlTestSupport::publish(QQmlEngine* engine, const QString& shotFolder)
{
    m_engine = engine;
    // Owned by the engine: it outlives every creation the engine makes.
    engine->setIncubationController(new TimedIncubationController(engine));
    QQmlContext* root = engine->rootContext();
    root->setContextProperty(QStringLiteral("testSupport"), this);
    root->setContextProperty(QStringLiteral("testBaseUrl"), serviceUrl());
    const QString binary = qEnvironmentVariable("TESYRA_BINARY_DIR");
    QString shots;
    // Without TESYRA_BINARY_DIR in the environment no folder is made, and "testShotDir" is
    // published as an empty string.
    if (!binary.isEmpty()) {
        shots = binary + QLatin1Char('/') + shotFolder;
        QDir().mkpath(shots);
    }
    root->setContextProperty(QStringLiteral("testShotDir"), shots);
}

int QmlTestSupport::timeFactor() const
{
    return TESYRA_ASAN ? 5 : 1;
}

QString QmlTestSupport::deadUrl() const
{
    // Asked for once and then kept, so that the property, declared CONSTANT, gives the same
    // address at each read.
    if (m_deadUrl.isEmpty())
        m_deadUrl = WebService::deadUrl();
    return m_deadUrl;
}

QString QmlTestSupport::serviceUrl() const
{
    return m_service ? m_service->baseUrl() : QString();
}

bool QmlTestSupport::reset()
{
    return m_service && m_service->reset();
}

bool QmlTestSupport::seed(const QString& json)
{
    // Text that is not a JSON object parses to an empty object, and that is what the service then
    // receives; a typing error in a test's JSON is not reported here.
    return m_service && m_service->seed(QJsonDocument::fromJson(json.toUtf8()).object());
}

bool QmlTestSupport::addFault(const QString& json)
{
    return m_service && m_service->addFault(QJsonDocument::fromJson(json.toUtf8()).object());
}

bool QmlTestSupport::clearFaults()
{
    return m_service && m_service->clearFaults();
}

QString QmlTestSupport::serviceData() const
{
    return m_service ? QString::fromUtf8(QJsonDocument(m_service->data()).toJson(QJsonDocument::Compact)) : QString();
}

int QmlTestSupport::requestCount(const QString& path, const QString& action) const
{
    // The -1 tells a missing service apart from a service that received no matching request, which
    // gives 0.
    return m_service ? m_service->requests(path, action).size() : -1;
}

QVariantList QmlTestSupport::requests(const QString& path, const QString& action) const
{
    return m_service ? m_service->requests(path, action).toVariantList() : QVariantList();
}

QStringList QmlTestSupport::requestPaths() const
{
    QStringList paths;
    if (m_service) {
        for (const QJsonValue& entry : m_service->log())
            paths.append(entry.toObject().value(QStringLiteral("path")).toString());
    }
    return paths;
}

// Each map key is a mime type and its value is turned into text and stored as UTF-8. The clipboard
// takes ownership of the mime data, so it is not deleted here.
void QmlTestSupport::setClipboardData(const QVariantMap& formats, bool selection) const
{
    auto* data = new QMimeData;
    for (auto it = formats.cbegin(); it != formats.cend(); ++it)
        data->setData(it.key(), it.value().toString().toUtf8());
    QGuiApplication::clipboard()->setMimeData(data, selection ? QClipboard::Selection : QClipboard::Clipboard);
}

bool QmlTestSupport::exists(const QString& path) const
{
    return QFileInfo::exists(path);
}

bool QmlTestSupport::isFile(const QString& path) const
{
    return QFileInfo(path).isFile();
}

QStringList QmlTestSupport::fileNames(const QString& folder) const
{
    // Hidden files are listed too, so a test also sees leftovers whose names begin with a dot;
    // subfolders are left out.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

double QmlTestSupport::fileSize(const QString& path) const
{
    const QFileInfo info(path);
    // Returned as a double because that is QML's number type; it holds whole byte counts exactly
    // up to 2^53. A folder gives -1, as a missing file does.
    return info.isFile() ? double(info.size()) : -1.0;
}

QString QmlTestSupport::readFile(const QString& path) const
{
    return QString::fromUtf8(tesyra::test::readFile(path));
}

bool QmlTestSupport::writeFile(const QString& path, const QString& text) const
{
    return tesyra::test::writeFile(path, text.toUtf8());
}

// Accepts a window, or an item that is already in one; anything else gives false at once. A local
// event loop then runs until the frame signal or the timeout, whichever comes first, and the flag
// tells which it was.
bool QmlTestSupport::waitForFrame(QObject* target, int timeoutMs) const
{
    auto* window = qobject_cast<QQuickWindow*>(target);
    if (!window) {
        if (auto* item = qobject_cast<QQuickItem*>(target))
            window = item->window();
    }
    if (!window)
        return false;
    bool drawn = false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Destroyed first: a frame signalled after the wait is dropped with it.
    QObject receiver;
    // With a threaded render loop the signal is emitted on the render thread. The queued
    // connection to receiver runs the lambda on this thread instead, so the flag and the loop are
    // touched by one thread only. Connecting before update() ensures that the requested frame
    // cannot be missed.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &receiver,
        [&] {
            drawn = true;
            loop.quit();
        },
        Qt::QueuedConnection);
    window->update();
    timer.start(timeoutMs);
    loop.exec();
    return drawn;
}

bool QmlTestSupport::copySourceFile(const QString& sourcePath, const QString& target) const
{
    // QFile::copy() refuses to overwrite, so an older target has to go first. When the copy then
    // fails, the older target is gone all the same.
    QFile::remove(target);
    return QFile::copy(qEnvironmentVariable("TESYRA_SOURCE_DIR") + QLatin1Char('/') + sourcePath, target);
}

bool QmlTestSupport::removeFile(const QString& path) const
{
    return !QFileInfo::exists(path) || QFile::remove(path);
}

bool QmlTestSupport::makePath(const QString& path) const
{
    return QDir().mkpath(path);
}

QString QmlTestSupport::tempDir() const
{
    return QDir::tempPath();
}

double QmlTestSupport::modified(const QString& path) const
{
    const QFileInfo info(path);
    return info.exists() ? double(info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch()) : -1.0;
}

// Works on the folder that contains path, so its other files are affected as well. Call it with
// false afterwards, or later writes and the clean-up of that folder fail.
bool QmlTestSupport::blockWrites(const QString& path, bool blocked) const
{
    const QFileInfo info(path);
    QFile folder(info.absolutePath());
    const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (blocked) {
        // Permissions do not stop root, so a folder is made under the file's own name, where no
        // file can then be opened for writing. This fails when a regular file already has that
        // name.
        if (::geteuid() == 0 && !QDir().mkpath(path))
            return false;
        return folder.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    // Write permission comes back before the removal, because deleting an entry needs a writable
    // parent. Only the owner's bits are set; those of group and others are not restored.
    if (!folder.setPermissions(open))
        return false;
    // Only a folder standing at path is removed; a regular file there is left as it is.
    return !info.isDir() || QDir(path).removeRecursively();
}

bool QmlTestSupport::setFolderReadOnly(const QString& folder, bool readOnly) const
{
    return tesyra::test::setFolderReadOnly(folder, readOnly);
}

bool QmlTestSupport::mountFullDisk(const QString& folder) const
{
    return tesyra::test::mountFullDisk(folder);
}

bool QmlTestSupport::freeDisk(const QString& folder) const
{
    return tesyra::test::freeDisk(folder);
}

bool QmlTestSupport::fillDisk(const QString& folder) const
{
    return tesyra::test::fillDisk(folder);
}

bool QmlTestSupport::unmountDisk(const QString& folder) const
{
    return tesyra::test::unmountDisk(folder);
}

// Parses the document first, so invalid JSON gives a warning and false before anything is made on
// disk. The result is read only after wait(), when the writer has finished its work.
bool QmlTestSupport::writeArchive(const QString& path, const QString& json) const
{
    tesyra::datamodel::Package package;
    QString error;
    if (!package.fromJson(json.toUtf8(), &error)) {
        qWarning("writeArchive: %s", qPrintable(error));
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    tesyra::core::PackageWriter writer(path, package);
    writer.start();
    writer.wait();
    return writer.getResult();
}

bool QmlTestSupport::makeArchive(const QString& path, const QString& dataJson) const
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QuaZip's own entry writer, in this process: no interpreter to start.
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    QuaZipFile entry(&zip);
    const QByteArray data = dataJson.toUtf8();
    const bool written = entry.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("data.json")))
                         && entry.write(data) == data.size();
    // The entry is closed before the archive, whose closing writes the central directory. Both
    // error codes are checked after that, since a failure may show only at this point.
    entry.close();
    zip.close();
    return written && entry.getZipError() == ZIP_OK && zip.getZipError() == ZIP_OK;
}

// Writes a normal archive through QuaZip first and, for "checksum", then changes one byte of the
// finished file. An unknown kind is refused before anything is written.
bool QmlTestSupport::makeHostileArchive(const QString& path, const QString& dataJson, const QString& kind) const
{
    const bool checksum = kind == QLatin1String("checksum");
    if (!checksum && kind != QLatin1String("bomb"))
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    bool written = true;
    {
        // This block ends before the file is opened again below, so the archive is complete and
        // QuaZip no longer holds it when its bytes are changed.
        QuaZip zip(path);
        if (!zip.open(QuaZip::mdCreate))
            return false;
        const QByteArray data = dataJson.toUtf8();
        QuaZipFile entry(&zip);
        // Method 0 stores the text as it is, so a character can be found and replaced in the file.
        // In deflated data the same change would damage the compressed stream rather than just the
        // text.
        written = entry.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("data.json")), nullptr, 0,
                             checksum ? 0 : Z_DEFLATED)
                  && entry.write(data) == data.size();
        entry.close();
        if (written && !checksum) {
            QuaZipFile zeros(&zip);
            written = zeros.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("resources/zeros.bin")));
            const QByteArray block(1024 * 1024, '\0');
            // 32 blocks of 1 MiB give the 32 MiB entry while only one block is held in memory.
            for (int i = 0; written && i < 32; ++i)
                written = zeros.write(block) == block.size();
            zeros.close();
        }
        zip.close();
        written = written && zip.getZipError() == ZIP_OK;
    }
    if (!written || !checksum)
        return written;
    // The first entry's stored bytes follow its local header.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray header = file.read(30);
    if (header.size() != 30)
        return false;
    // A local header has 30 fixed bytes, with the name's length at 26 and the extra field's at 28,
    // both little-endian. For "data.json" (9 bytes) and no extra field the text starts at 39; in
    // {"data":1} the first "a" is at index 3, so byte 42 changes.
    const int start = 30 + (quint8(header.at(26)) | quint8(header.at(27)) << 8)
                      + (quint8(header.at(28)) | quint8(header.at(29)) << 8);
    // Searched in the UTF-8 bytes, not in the QString, so that the index is a byte offset even
    // after non-ASCII characters. A text without an "a" gives false, though the archive has been
    // written by then.
    const int at = dataJson.toUtf8().indexOf('a');
    if (at < 0 || !file.seek(start + at))
        return false;
    return file.write("b", 1) == 1;
}

QObject* QmlTestSupport::findObject(QObject* root, const QString& name) const
{
    return root ? root->findChild<QObject*>(name) : nullptr;
}

bool QmlTestSupport::setUpdaterAside(QObject* window) const
{
    if (!window)
        return false;
    // The window's own dialog first, as it declares it.
    const QString name = QStringLiteral("updaterDialog");
    QObject* dialog = window->findChild<QObject*>(name, Qt::FindDirectChildrenOnly);
    if (!dialog)
        dialog = window->findChild<QObject*>(name);
    if (!dialog)
        return false;
    // Unseen and of no size, it covers none of the pages in the screenshots
    // and takes none of the clicks. The window keeps a popup inside its
    // bounds whatever its x and y; without transitions, an opening does not
    // bring its opacity back.
    // Written as QML would: a binding of the dialog's goes with its value.
    for (const char* transition : { "enter", "exit" }) {
        // The transitions are cleared before the opacity is written below, so that none of them
        // can animate it afterwards. The first property that cannot be written ends the call with
        // false, leaving the earlier changes in place.
        if (!dialog->setProperty(transition, QVariant()))
            return false;
    }
    // A closePolicy of 0 is Popup.NoAutoClose: neither Escape nor a press outside closes the
    // dialog.
    const std::pair<const char*, QVariant> values[] = { { "opacity", 0.0 },   { "modal", false }, { "dim", false },
                                                        { "closePolicy", 0 }, { "width", 0.0 },   { "height", 0.0 } };
    for (const auto& value : values) {
        if (!QQmlProperty::write(dialog, QString::fromLatin1(value.first), value.second))
            return false;
    }
    return true;
}

namespace {

// Compares class names up the inheritance chain because QQuickPopup is a private Qt class. A
// dialog declared in QML has a class name of its own, but its chain still reaches QQuickPopup.
bool isPopup(const QObject* object)
{
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
        if (qstrcmp(meta->className(), "QQuickPopup") == 0)
            return true;
    }
    return false;
}

} // namespace

// A popup in transition is already or still visible but not opened, so the two properties differ:
// true and false while it opens, true and true once it is shown, false and false when hidden. A
// null root has no popups and counts as at rest.
bool QmlTestSupport::popupsAtRest(QObject* root) const
{
    if (!root)
        return true;
    const QList<QObject*> objects = root->findChildren<QObject*>();
    for (QObject* object : objects) {
        if (isPopup(object) && object->property("visible").toBool() != object->property("opened").toBool())
            return false;
    }
    return true;
}

QVariantList QmlTestSupport::popups(QObject* root) const
{
    QVariantList found;
    if (!root)
        return found;
    const QList<QObject*> objects = root->findChildren<QObject*>();
    for (QObject* object : objects) {
        if (isPopup(object))
            found << QVariant::fromValue(object);
    }
    return found;
}

int QmlTestSupport::incubatingCount(QObject* context) const
{
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    QQmlIncubationController* controller = engine ? engine->incubationController() : nullptr;
    return controller ? controller->incubatingObjectCount() : 0;
}

bool QmlTestSupport::holdIncubation(QObject* context, bool held) const
{
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    // Only an engine that went through publish() has this controller; with another one the call
    // gives false and nothing is held.
    auto* controller = engine ? dynamic_cast<TimedIncubationController*>(engine->incubationController()) : nullptr;
    if (!controller)
        return false;
    controller->hold(held);
    return true;
}

void QmlTestSupport::drainEvents() const
{
    // Rounds in a row that found nothing to deliver; a worker thread (the
    // network's) may post between two looks, so one idle round is not enough.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    int idle = 0;
    for (int round = 0; round < 10000 && idle < 5; ++round) {
        // Deferred deletions are sent explicitly, because an event loop delivers a deleteLater()
        // only at certain nesting levels and plain event processing here could leave it waiting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const bool busy = dispatcher && dispatcher->processEvents(QEventLoop::AllEvents);
        // Any delivered event sets the count back to 0, so five idle rounds must follow each
        // other. The limit of 10000 rounds ends the call even when something, such as a running
        // animation, keeps the queue busy.
        idle = busy ? 0 : idle + 1;
        if (!busy)
            QThread::yieldCurrentThread();
    }
}

// Returns false without a service, though the first drain has been done by then. The network
// manager is made at the first call and reused by later ones.
bool QmlTestSupport::roundTrip()
{
    drainEvents();
    if (!m_service)
        return false;
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    // A control call: the service does not log it.
    QNetworkReply* reply =
        m_network->get(QNetworkRequest(QUrl(serviceUrl() + QStringLiteral("/__control/log?since=2000000000"))));
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timeout.start(30000);
    // A reply that has already finished would not signal again, and the loop would then run for
    // the full 30 seconds.
    if (!reply->isFinished())
        loop.exec();
    const bool answered = reply->isFinished() && reply->error() == QNetworkReply::NoError;
    // Ends a request that timed out, so that it cannot finish during a later test; the drain below
    // also carries out the deleteLater().
    reply->abort();
    reply->deleteLater();
    drainEvents();
    return answered;
}

// Streams the image row by row through zlib, writing an IDAT chunk for each filled output buffer.
// Sizes of zero or less are refused before the file is opened, so an existing file stays
// untouched.
bool QmlTestSupport::writeSolidPng(const QString& path, int width, int height) const
{
    if (width <= 0 || height <= 0)
        return false;
    QFile file(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Writes one PNG chunk: the length of the data alone, the four-letter type, the data, then a
    // CRC over type and data. Numbers are big-endian, so a width of 20000 is written as 00 00 4E
    // 20.
    const auto chunk = [&file](const char* type, const QByteArray& data) {
        QByteArray out;
        const quint32 size = quint32(data.size());
        out.append(char(size >> 24)).append(char(size >> 16)).append(char(size >> 8)).append(char(size));
        out.append(type, 4).append(data);
        uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type), 4);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
        out.append(char(crc >> 24)).append(char(crc >> 16)).append(char(crc >> 8)).append(char(crc));
        return file.write(out) == out.size();
    };
    // 8-bit RGB, one row after the other, each with filter byte 0.
    QByteArray header;
    for (const quint32 value : { quint32(width), quint32(height) })
        header.append(char(value >> 24)).append(char(value >> 16)).append(char(value >> 8)).append(char(value));
    header.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));
    if (file.write("\x89PNG\r\n\x1a\n", 8) != 8 || !chunk("IHDR", header))
        return false;
    // One row serves for the whole image. A width of 20000 needs 60001 bytes: the filter byte and
    // three per pixel. The fill also covers the filter byte, so that one is set to 0 afterwards.
    QByteArray row(1 + 3 * width, char(0x40));
    row[0] = 0;
    z_stream stream {};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK)
        return false;
    QByteArray out(1 << 16, Qt::Uninitialized);
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        // deflate() moves next_in forward and counts avail_in down, so both are set again for each
        // row.
        stream.next_in = reinterpret_cast<Bytef*>(row.data());
        stream.avail_in = uInt(row.size());
        // Only the last row finishes the stream; finishing earlier would end the picture's data
        // before all rows are in it.
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(out.size());
            const int result = deflate(&stream, flush);
            // Z_BUF_ERROR is not a failure here: it only says that no progress was possible, as
            // when the previous round had exactly filled the buffer.
            ok = result != Z_STREAM_ERROR;
            const int produced = out.size() - int(stream.avail_out);
            if (ok && produced > 0)
                ok = chunk("IDAT", out.left(produced));
        } while (ok && stream.avail_out == 0);
    }
    deflateEnd(&stream);
    // flush() pushes out what QFile still buffers, so that a full disk turns into false here
    // instead of going unnoticed when the file closes.
    return ok && chunk("IEND", QByteArray()) && file.flush();
}

bool QmlTestSupport::writePicture(const QString& path, const QString& format, int width, int height) const
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 80, 40));
    // The format is passed explicitly, so it decides the encoding whatever suffix path has. A
    // width or height of zero makes a null image, which is not saved.
    return QDir().mkpath(QFileInfo(path).absolutePath()) && image.save(path, format.toLatin1().constData());
}

bool QmlTestSupport::writeIcon(const QString& path, const QString& picture) const
{
    QFile source(picture);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray icon = tesyra::test::iconAround(source.readAll());
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(icon) == icon.size();
}

// With embedded set, href is not used, and the address is labelled image/png whatever the file
// holds. The source is read before the target is opened, so a missing picture leaves the target
// untouched.
bool QmlTestSupport::writeSvg(const QString& path, const QString& href, const QString& embedded, bool compressed) const
{
    // Escaped because it ends up inside a quoted attribute: a&b.png becomes a&amp;b.png, and a
    // quotation mark cannot end the attribute early.
    QByteArray target = href.toHtmlEscaped().toUtf8();
    if (!embedded.isEmpty()) {
        QFile source(embedded);
        if (!source.open(QIODevice::ReadOnly))
            return false;
        target = "data:image/png;base64," + source.readAll().toBase64();
    }
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                     "width=\"40\" height=\"40\"><rect width=\"40\" height=\"40\" fill=\"#2060c0\"/>"
                     "<image x=\"10\" y=\"10\" width=\"20\" height=\"20\" xlink:href=\""
                     + target + "\"/></svg>";
    if (compressed) {
        svg = tesyra::test::gzipped(svg);
        if (svg.isEmpty())
            return false;
    }
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(svg) == svg.size();
}

// Places the access time exactly one day before the last change. A file changed on Tuesday at noon
// reads as last opened on Monday at noon, and readSinceMarked() stays false until a read moves
// that time past the change.
bool QmlTestSupport::markUnread(const QString& path) const
{
    QFile file(path);
    const QDateTime changed = QFileInfo(path).lastModified();
    return changed.isValid() && file.open(QIODevice::ReadWrite)
           && file.setFileTime(changed.addDays(-1), QFileDevice::FileAccessTime);
}

bool QmlTestSupport::readSinceMarked(const QString& path) const
{
    const QFileInfo info(path);
    return info.lastRead() >= info.lastModified();
}

double QmlTestSupport::restartMemoryPeak() const
{
    return double(residentmemory::restartPeak());
}

QString QmlTestSupport::memoryPeakProblem(double rest, double bound) const
{
    QString problem;
    return residentmemory::peakWithin(qint64(rest), qint64(bound), &problem) ? QString() : problem;
}

// Starts the server at the first call and gives the same address from then on. Requests are
// answered only while this thread's event loop runs, so a test must process events before it looks
// at watchedPaths().
QString QmlTestSupport::watchUrl()
{
    if (!m_watch) {
        m_watch = new QTcpServer(this);
        // Port 0 lets the system choose a free port. After a failure the server is deleted and the
        // pointer cleared, so that a later call tries again.
        if (!m_watch->listen(QHostAddress::LocalHost, 0)) {
            delete m_watch;
            m_watch = nullptr;
            return QString();
        }
        connect(m_watch, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_watch->nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // The request line may arrive in pieces; until its line end is there, nothing
                    // is read and the next readyRead tries again.
                    if (!socket->canReadLine())
                        return;
                    // "GET /path HTTP/1.1": the path is kept, the rest unread.
                    const QList<QByteArray> words = socket->readLine().trimmed().split(' ');
                    m_watched.append(QString::fromUtf8(words.value(1)));
                    // Header lines that arrive later would signal again; disconnecting ensures one
                    // recorded path and one answer per connection.
                    QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
                    // A small picture: what asked shows it without a warning.
                    QImage pixel(1, 1, QImage::Format_ARGB32);
                    pixel.fill(Qt::transparent);
                    QByteArray png;
                    QBuffer buffer(&png);
                    buffer.open(QIODevice::WriteOnly);
                    pixel.save(&buffer, "PNG");
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: "
                                  + QByteArray::number(png.size()) + "\r\n\r\n" + png);
                    // Closes only after the pending bytes are written; the disconnected signal
                    // then deletes the socket.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    return QStringLiteral("http://127.0.0.1:%1").arg(m_watch->serverPort());
}

QStringList QmlTestSupport::watchedPaths() const
{
    return m_watched;
}

void QmlTestSupport::clearWatched()
{
    m_watched.clear();
}

QVariant QmlTestSupport::setting(const QString& key) const
{
    return QSettings().value(key);
}

void QmlTestSupport::setSetting(const QString& key, const QVariant& value) const
{
    QSettings settings;
    settings.setValue(key, value);
    // Written out at once, so that code reading the settings file itself finds the new value.
    settings.sync();
}

void QmlTestSupport::removeSetting(const QString& key) const
{
    QSettings settings;
    settings.remove(key);
    settings.sync();
}

QString QmlTestSupport::backupPath() const
{
    return tesyra::datamodel::TesyraPath::getBackupPath();
}

QString QmlTestSupport::encrypt(const QString& text) const
{
    return tesyra::common::PasswordTool().encrypt(text);
}

// Looks for the password and for its sign-in hash, both as computed and in upper case. The
// settings are synchronised first, so that the search sees their present state on disk.
QStringList QmlTestSupport::filesWithPassword(const QString& password) const
{
    const QString hash =
        tesyra::core::ManagerConnection::passwordHash(password, tesyra::core::ManagerConnection::loginSalt());
    QSettings settings;
    settings.sync();
    return tesyra::test::filesHoldingSecret(
        { QDir::homePath(), QDir::tempPath(), QFileInfo(settings.fileName()).absolutePath() }, password,
        { hash, hash.toUpper() });
}

void QmlTestSupport::setOlderRecord(const QString& login, const QString& scrambled) const
{
    QSettings settings;
    settings.setValue(login, tesyra::test::olderUserRecord(login, scrambled));
    settings.sync();
}

// Reads the stored bytes as JSON and returns the object under "user". A missing or unreadable
// record gives an empty map, not an error.
QVariantMap QmlTestSupport::record(const QString& login) const
{
    return QJsonDocument::fromJson(QSettings().value(login).toByteArray())
        .object()
        .value("user")
        .toObject()
        .toVariantMap();
}

bool QmlTestSupport::verifierMatches(const QString& login, const QString& password) const
{
    return tesyra::common::PasswordVerifier::matches(password, record(login).value("passwordVerifier").toString());
}

bool QmlTestSupport::settingsFileHolds(const QString& text) const
{
    QSettings settings;
    settings.sync();
    // An empty text gives false, because every byte array contains the empty one and the answer
    // would otherwise mean nothing.
    return !text.isEmpty() && tesyra::test::readFile(settings.fileName()).contains(text.toUtf8());
}

QVariantMap QmlTestSupport::runSignInMigration() const
{
    // Performs the migration on the real settings store at each call, then returns its outcome
    // under the names the test documents read.
    const tesyra::core::SignInMigration::Outcome outcome = tesyra::core::SignInMigration::run();
    return { { "records", outcome.records }, { "verifiers", outcome.verifiers }, { "removed", outcome.removed },
             { "kept", outcome.kept },       { "notKept", outcome.notKept },     { "failed", outcome.failed } };
}

QStringList QmlTestSupport::translatedSources() const
{
    return PageTestLanguage::translatedSources();
}

bool QmlTestSupport::useLanguage(const QString& language)
{
    // The engine is the one kept by publish() and is null until then, so publish() has to come
    // first for the pages to be retranslated.
    return m_language.use(language, QStringLiteral(TESYRA_STAGE_QML_DIR), m_engine);
}

bool QmlTestSupport::saveWindow(QObject* window, const QString& path) const
{
    auto* quickWindow = qobject_cast<QQuickWindow*>(window);
    // The steps stop at the first failure: without a window or a folder nothing is grabbed. The
    // suffix of path chooses the image format.
    return quickWindow && QDir().mkpath(QFileInfo(path).absolutePath()) && quickWindow->grabWindow().save(path);
}
