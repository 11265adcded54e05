#include "driver.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLocalSocket>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <cstdio>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "../helper_stagetree.h"

namespace {

QString s_shots;

} // namespace

bool waitUntil(const std::function<bool()>& predicate, int timeoutMs, int stepMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (true) {
        if (predicate())
            return true;
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(stepMs);
    }
}

QString Item::describe() const
{
    static const char* const kinds[] = { "name", "text", "contains" };
    return QStringLiteral("%1 %2 %3").arg(QLatin1String(kinds[int(kind)])).arg(index).arg(value);
}

Driver::Driver() = default;

Driver::~Driver()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

void Driver::setShotFolder(const QString& folder)
{
    s_shots = folder;
    QDir().mkpath(folder);
}

QString Driver::xdotool(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), args);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return QString();
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

bool Driver::start(const QString& program, const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_SCALE_FACTOR"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    // The program answers where its items are on a socket in a folder
    // only this user may enter (QTemporaryDir makes it 0700).
    m_locatorFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/locator-XXXXXX"));
    if (!m_locatorFolder->isValid())
        return false;
    env.insert(QStringLiteral("TESYRA_ITEM_LOCATOR"), m_locatorFolder->filePath(QStringLiteral("socket")));
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_log.clear();
    m_window.clear();
    m_process.start(program, args);
    return m_process.waitForStarted(30000);
}

qint64 Driver::pid() const
{
    return m_process.processId();
}

bool Driver::running() const
{
    return m_process.state() == QProcess::Running;
}

void Driver::drain()
{
    m_process.waitForReadyRead(0);
    m_log += QString::fromLocal8Bit(m_process.readAll());
}

QString Driver::log()
{
    drain();
    return m_log;
}

int Driver::mark()
{
    drain();
    return m_log.size();
}

int Driver::waitForLog(const QString& text, int from, int timeoutMs)
{
    int found = -1;
    waitUntil(
        [&] {
            drain();
            const int at = m_log.indexOf(text, from);
            if (at >= 0)
                found = at + text.size();
            return found >= 0 || !running();
        },
        timeoutMs, 50);
    if (found < 0) {
        drain();
        const int at = m_log.indexOf(text, from);
        if (at >= 0)
            found = at + text.size();
    }
    return found;
}

int Driver::retryUntilLog(const std::function<void()>& action, const QString& text, int from, int retryMs,
                          int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired() && running()) {
        action();
        const int found = waitForLog(text, from, qMin<qint64>(retryMs, qMax<qint64>(deadline.remainingTime(), 1)));
        if (found >= 0)
            return found;
    }
    return -1;
}

namespace {

// A window can vanish between the tree query and the calls on it; Xlib's
// default handler would end the test on that error.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// The first viewable window of pid (its _NET_WM_PID), searched from the
// root through the whole tree, as xdotool's search --onlyvisible --pid
// does, straight on the display: no tool started for every poll.
Window viewableWindowOf(Display* display, Window window, Atom pidAtom, unsigned long pid)
{
    XWindowAttributes attributes {};
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const bool ours = XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                             &after, &data)
                              == Success
                          && data && items == 1 && *reinterpret_cast<unsigned long*>(data) == pid;
        if (data)
            XFree(data);
        if (ours)
            return window;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i)
            found = viewableWindowOf(display, children[i], pidAtom, pid);
    }
    if (children)
        XFree(children);
    return found;
}

QString findWindow(qint64 pid)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return QString();
    const auto previousHandler = XSetErrorHandler(ignoreXError);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    const Window window = pidAtom == None ? 0
                                          : viewableWindowOf(display, DefaultRootWindow(display), pidAtom,
                                                             static_cast<unsigned long>(pid));
    XSync(display, False);
    XCloseDisplay(display);
    XSetErrorHandler(previousHandler);
    return window ? QString::number(window) : QString();
}

} // namespace

bool Driver::waitForWindow(int timeoutMs)
{
    return waitUntil(
               [&] {
                   drain();
                   m_window = findWindow(pid());
                   return !m_window.isEmpty() || !running();
               },
               timeoutMs, 50)
           && !m_window.isEmpty();
}

QRect Driver::windowGeometry()
{
    const QStringList lines =
        xdotool({ QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), m_window }).split(QLatin1Char('\n'));
    QRect geometry;
    for (const QString& line : lines) {
        const QString value = line.section(QLatin1Char('='), 1);
        if (line.startsWith(QLatin1String("X=")))
            geometry.moveLeft(value.toInt());
        else if (line.startsWith(QLatin1String("Y=")))
            geometry.moveTop(value.toInt());
        else if (line.startsWith(QLatin1String("WIDTH=")))
            geometry.setWidth(value.toInt());
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            geometry.setHeight(value.toInt());
    }
    return geometry;
}

QRect Driver::find(const Item& item)
{
    if (!m_locatorFolder || !running())
        return QRect();
    QLocalSocket socket;
    socket.connectToServer(m_locatorFolder->filePath(QStringLiteral("socket")));
    if (!socket.waitForConnected(5000))
        return QRect();
    socket.write(item.describe().toUtf8() + '\n');
    if (!socket.waitForBytesWritten(5000))
        return QRect();
    while (!socket.canReadLine() && socket.waitForReadyRead(10000)) { }
    const QList<QByteArray> fields = socket.readLine(256).trimmed().split(' ');
    if (fields.size() != 4)
        return QRect();
    return QRect(fields.at(0).toInt(), fields.at(1).toInt(), fields.at(2).toInt(), fields.at(3).toInt());
}

QRect Driver::waitFor(const Item& item, int timeoutMs)
{
    // The same place twice in a row: a page sliding in is not clicked
    // on its way.
    QRect found;
    QRect before;
    waitUntil(
        [&] {
            drain();
            before = found;
            found = find(item);
            return (!found.isEmpty() && found == before) || !running();
        },
        timeoutMs, 100);
    return found == before ? found : QRect();
}

bool Driver::clickItem(const Item& item, int timeoutMs)
{
    const QRect found = waitFor(item, timeoutMs);
    if (found.isEmpty())
        return false;
    click(found.center());
    return true;
}

void Driver::click(QPoint at)
{
    xdotool({ QStringLiteral("mousemove"), QStringLiteral("--window"), m_window, QString::number(at.x()),
              QString::number(at.y()), QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("click"),
              QStringLiteral("1") });
}

void Driver::stroke(const QVector<QPoint>& points)
{
    if (points.isEmpty())
        return;
    QStringList args { QStringLiteral("mousemove"),
                       QStringLiteral("--window"),
                       m_window,
                       QString::number(points.first().x()),
                       QString::number(points.first().y()),
                       QStringLiteral("sleep"),
                       QStringLiteral("0.1"),
                       QStringLiteral("mousedown"),
                       QStringLiteral("1") };
    for (const QPoint& point : points.mid(1))
        args << QStringLiteral("sleep") << QStringLiteral("0.03") << QStringLiteral("mousemove")
             << QStringLiteral("--window") << m_window << QString::number(point.x()) << QString::number(point.y());
    args << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mouseup") << QStringLiteral("1");
    xdotool(args);
}

void Driver::key(const QString& keys)
{
    xdotool({ QStringLiteral("key"), QStringLiteral("--window"), m_window, keys });
}

void Driver::keyToFocus(const QString& keys)
{
    xdotool({ QStringLiteral("key"), keys });
}

void Driver::type(const QString& text)
{
    // The keys are queued by the server in order; the gap only spreads
    // them over a few event-loop turns.
    xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text });
}

void Driver::moveAway()
{
    // The pointer warped by the server moves as a user's would (motion,
    // leave and enter events), without a tool started for it.
    if (Display* display = XOpenDisplay(nullptr)) {
        XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, 1270, 1015);
        XSync(display, False);
        XCloseDisplay(display);
    }
}

namespace {

// The display's pixels through a shared memory segment of the server's
// (MIT-SHM): the server writes them straight into it, instead of sending
// them over the socket to be read and copied. The connection and a segment
// of the whole display's size are made once and kept for every later shot.
class SharedGrab
{
public:
    static SharedGrab& instance()
    {
        static SharedGrab grab;
        return grab;
    }

    // area's pixels (the whole display for a null area); a null image when
    // the server cannot share memory, the area is not on the display or the
    // format is not 32-bit RGB.
    QImage take(const QRect& wanted) { return view(wanted).copy(); }

    // The same, on the segment itself: valid until the next call.
    QImage view(const QRect& wanted)
    {
        const QRect area = wanted.isNull() ? QRect(0, 0, m_width, m_height) : wanted;
        if (!m_ready || area.isEmpty() || !QRect(0, 0, m_width, m_height).contains(area))
            return QImage();
        XImage* image = XShmCreateImage(m_display, m_visual, unsigned(m_depth), ZPixmap, m_info.shmaddr, &m_info,
                                        unsigned(area.width()), unsigned(area.height()));
        if (!image)
            return QImage();
        QImage result;
        const auto previousHandler = XSetErrorHandler(ignoreXError);
        const bool got = XShmGetImage(m_display, m_root, image, area.x(), area.y(), AllPlanes);
        XSetErrorHandler(previousHandler);
        if (got && image->bits_per_pixel == 32 && image->red_mask == 0xff0000 && image->green_mask == 0xff00
            && image->blue_mask == 0xff && image->byte_order == LSBFirst)
            result = QImage(reinterpret_cast<const uchar*>(image->data), image->width, image->height,
                            image->bytes_per_line, QImage::Format_RGB32);
        // The segment is the grab's own, not the image's.
        image->data = nullptr;
        XDestroyImage(image);
        return result;
    }

private:
    SharedGrab()
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display || !XShmQueryExtension(m_display))
            return;
        const int screen = DefaultScreen(m_display);
        m_root = RootWindow(m_display, screen);
        m_visual = DefaultVisual(m_display, screen);
        m_depth = DefaultDepth(m_display, screen);
        m_width = DisplayWidth(m_display, screen);
        m_height = DisplayHeight(m_display, screen);
        m_info.shmid = shmget(IPC_PRIVATE, size_t(m_width) * size_t(m_height) * 4, IPC_CREAT | 0600);
        if (m_info.shmid < 0)
            return;
        m_info.shmaddr = static_cast<char*>(shmat(m_info.shmid, nullptr, 0));
        m_info.readOnly = False;
        const auto previousHandler = XSetErrorHandler(ignoreXError);
        m_ready = m_info.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(m_display, &m_info);
        XSync(m_display, False);
        XSetErrorHandler(previousHandler);
        // Freed by the system once both sides let go of it, even when the
        // test ends early.
        shmctl(m_info.shmid, IPC_RMID, nullptr);
    }

    ~SharedGrab()
    {
        if (m_ready)
            XShmDetach(m_display, &m_info);
        if (m_display)
            XCloseDisplay(m_display);
        if (m_info.shmaddr && m_info.shmaddr != reinterpret_cast<char*>(-1))
            shmdt(m_info.shmaddr);
    }

    Display* m_display = nullptr;
    Window m_root = 0;
    Visual* m_visual = nullptr;
    int m_depth = 0;
    int m_width = 0;
    int m_height = 0;
    XShmSegmentInfo m_info {};
    bool m_ready = false;
};

} // namespace

QString Driver::screenshot(const QString& name)
{
    const QString path = s_shots + QLatin1Char('/') + name + QStringLiteral(".png");
    // A light compression: the shots are for looking at, and starting an
    // image tool for each costs more than the test step it shows.
    QImage image = SharedGrab::instance().view(QRect());
    if (image.isNull())
        image = grabDisplay();
    if (image.isNull() || !image.save(path, "PNG", 80))
        QProcess::execute(QStringLiteral("/usr/bin/import"),
                          { QStringLiteral("-window"), QStringLiteral("root"), path });
    return path;
}

void Driver::dumpThreads(const QString& name)
{
    // What each thread of a program that does not end is doing, beside the
    // shots and on the test's output.
    QProcess gdb;
    gdb.start(QStringLiteral("gdb"), { QStringLiteral("-p"), QString::number(pid()), QStringLiteral("-batch"),
                                       QStringLiteral("-ex"), QStringLiteral("thread apply all bt 30") });
    if (!gdb.waitForFinished(60000)) {
        gdb.kill();
        gdb.waitForFinished();
    }
    const QByteArray threads = gdb.readAllStandardOutput();
    QFile file(s_shots + QLatin1Char('/') + name + QStringLiteral("-threads.txt"));
    if (file.open(QIODevice::WriteOnly))
        file.write(threads);
    fprintf(stderr, "Threads of the program that did not end:\n%s\n", threads.constData());
}

Shot Driver::grab()
{
    return Shot(*this);
}

QImage Driver::grabWhole()
{
    QImage result = grabDisplay();
    if (result.isNull())
        result = QImage(screenshot(QStringLiteral("last-grab")));
    return result;
}

Shot::operator QImage() const
{
    return m_driver->grabWhole();
}

QImage Shot::area(const QRect& area) const
{
    QImage part = Driver::grabDisplay(area);
    if (part.isNull()) {
        // An area off the display, or a server format read only through
        // the image tool: cut from the whole display, as before.
        const QImage whole = m_driver->grabWhole();
        if (whole.isNull())
            return QImage();
        part = whole.copy(area);
    }
    return part;
}

QImage Driver::grabDisplay(const QRect& area)
{
    // Straight from the X server: no image tool started, no file written.
    QImage result = SharedGrab::instance().take(area);
    if (!result.isNull())
        return result;
    // Over the connection, when the server shares no memory with us.
    if (Display* display = XOpenDisplay(nullptr)) {
        const Window root = DefaultRootWindow(display);
        XWindowAttributes attributes {};
        if (XGetWindowAttributes(display, root, &attributes)) {
            const QRect screen(0, 0, attributes.width, attributes.height);
            // Only an area that lies on the display is read alone (the
            // server refuses one that does not).
            const QRect part = area.isNull() ? screen : area;
            XImage* image = nullptr;
            if (!part.isEmpty() && screen.contains(part))
                image = XGetImage(display, root, part.x(), part.y(), unsigned(part.width()), unsigned(part.height()),
                                  AllPlanes, ZPixmap);
            if (image && image->bits_per_pixel == 32 && image->red_mask == 0xff0000 && image->green_mask == 0xff00
                && image->blue_mask == 0xff && image->byte_order == LSBFirst)
                result = QImage(reinterpret_cast<const uchar*>(image->data), image->width, image->height,
                                image->bytes_per_line, QImage::Format_RGB32)
                             .copy();
            if (image)
                XDestroyImage(image);
        }
        XCloseDisplay(display);
    }
    return result;
}

int Driver::close(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QElapsedTimer asked;
    while (running() && !deadline.hasExpired()) {
        if (askWindowsToClose(pid()) > 0) {
            asked.start();
            break;
        }
        m_process.waitForFinished(200);
    }
    if (!waitUntil(
            [&] {
                drain();
                return m_process.waitForFinished(100) || !running();
            },
            qMax<qint64>(deadline.remainingTime(), 1000), 10)) {
        if (running()) {
            screenshot(QStringLiteral("close-refused"));
            dumpThreads(QStringLiteral("close-refused"));
            m_process.kill();
            m_process.waitForFinished();
            return -1;
        }
    }
    drain();
    // How long the ends take on this machine, for the bounds of the waits.
    if (asked.isValid())
        fprintf(stderr, "The program ended %lld ms after its windows were asked to close\n",
                static_cast<long long>(asked.elapsed()));
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

bool Driver::askToClose()
{
    return askWindowsToClose(pid()) > 0;
}

int Driver::waitForEnd(int timeoutMs)
{
    if (!waitUntil(
            [&] {
                drain();
                return m_process.waitForFinished(100) || !running();
            },
            timeoutMs, 10))
        return -1;
    drain();
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

int inkIn(const QImage& image, const QRect& area)
{
    if (image.isNull())
        return 0;
    int ink = 0;
    bool light = false;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            if (grey < 70)
                ++ink;
            else if (grey > 160)
                light = true;
        }
    // Text is dark on light: an area without any light pixel is a window
    // not drawn yet (the bare display is black).
    return light ? ink : 0;
}

int limeIn(const QImage& image, const QRect& area)
{
    if (image.isNull())
        return 0;
    int lime = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qGreen(pixel) > 200 && qRed(pixel) < 150 && qBlue(pixel) < 120)
                ++lime;
        }
    return lime;
}

int inkIn(const Shot& shot, const QRect& area)
{
    return inkIn(shot.area(area), QRect(QPoint(0, 0), area.size()));
}

int limeIn(const Shot& shot, const QRect& area)
{
    return limeIn(shot.area(area), QRect(QPoint(0, 0), area.size()));
}

bool colourNear(const Shot& shot, QPoint at, const QColor& colour)
{
    return colourNear(shot.area(QRect(at, QSize(1, 1))), QPoint(0, 0), colour);
}

bool colourNear(const QImage& image, QPoint at, const QColor& colour)
{
    if (image.isNull() || !image.rect().contains(at))
        return false;
    const QColor pixel = image.pixelColor(at);
    return qAbs(pixel.red() - colour.red()) + qAbs(pixel.green() - colour.green()) + qAbs(pixel.blue() - colour.blue())
           < 40;
}

QString startDemoService(QProcess& server, const QString& seed)
{
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(qEnvironmentVariable("TESYRA_PYTHON3", QStringLiteral("python3")),
                 { QStringLiteral("-B"),
                   qEnvironmentVariable("TESYRA_SOURCE_DIR") + QStringLiteral("/platform/webservice/server.py"),
                   QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--exit-on-eof"),
                   QStringLiteral("--seed"), seed });
    if (!server.waitForStarted(120000))
        return QString();
    while (!server.canReadLine() && server.waitForReadyRead(120000)) { }
    const QString line = QString::fromUtf8(server.readLine()).trimmed();
    if (!line.startsWith(QLatin1String("LISTENING ")))
        return QString();
    return line.mid(10);
}

void stopDemoService(QProcess& server)
{
    if (server.state() == QProcess::NotRunning)
        return;
    server.closeWriteChannel();
    if (!server.waitForFinished(10000)) {
        server.kill();
        server.waitForFinished();
    }
}

bool settled(Driver& driver, const QRect& area)
{
    // A shot older than this belongs to an earlier poll.
    constexpr qint64 kPollGapMs = 2000;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QImage part = driver.grab().area(area);
    if (part.isNull())
        return false;
    const bool same = area == driver.m_settleArea && now - driver.m_settleTime < kPollGapMs
                      && !driver.m_settleShot.isNull() && driver.m_settleShot == part;
    driver.m_settleShot = part;
    driver.m_settleArea = area;
    driver.m_settleTime = now;
    return same;
}
