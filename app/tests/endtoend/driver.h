#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class QTemporaryDir;
class Driver;

// What the display shows, taken when it is looked at: the whole display
// as an image, or only the area the helpers below (inkIn, limeIn,
// colourNear) are asked about, so that a poll does not move the whole
// display's pixels from the server for a small area.
class Shot
{
public:
    explicit Shot(Driver& driver)
        : m_driver(&driver)
    {
    }
    // The whole display.
    operator QImage() const;
    // Only area, in display coordinates (an image of area's size); a null
    // image when the display cannot be read.
    QImage area(const QRect& area) const;

private:
    Driver* m_driver;
};

// What the program's item locator is asked for: an item by object name,
// or by its text (equal, or containing); index picks among the matches
// in paint order, 0 the first, -1 the topmost.
struct Item
{
    enum class Kind { Name, Text, Contains };
    Kind kind = Kind::Name;
    QString value;
    int index = -1;

    static Item named(const QString& name, int index = -1) { return { Kind::Name, name, index }; }
    static Item text(const QString& text, int index = -1) { return { Kind::Text, text, index }; }
    static Item containing(const QString& text, int index = -1) { return { Kind::Contains, text, index }; }
    QString describe() const;
};

// Drives a real program on the test's X display the way a user does: it
// starts the program, finds its window, and sends mouse and key input with
// xdotool. Every wait polls for something the program shows or writes (a
// window, a log line, a file, a change on screen), never only a sleep.
class Driver
{
public:
    Driver();
    ~Driver();

    bool start(const QString& program, const QStringList& args);
    qint64 pid() const;
    bool running() const;

    // Everything the program wrote so far, both channels, and the
    // position after it (to wait only for later lines).
    QString log();
    int mark();
    // Waits for text in the log after position from; answers its end
    // position, or -1 after the timeout.
    int waitForLog(const QString& text, int from, int timeoutMs);
    // Does action, then waits for text; does it again every retryMs until
    // text shows up (a click may come before the page is ready for it).
    int retryUntilLog(const std::function<void()>& action, const QString& text, int from, int retryMs, int timeoutMs);

    // The program's first viewable top-level window.
    bool waitForWindow(int timeoutMs);
    QRect windowGeometry();

    // Where item is, in window coordinates, as the program answers now
    // (an empty rectangle when it shows no such item).
    QRect find(const Item& item);
    // Polls until the program shows item at rest (the same place on two
    // polls in a row); empty after the timeout.
    QRect waitFor(const Item& item, int timeoutMs = 60000);
    // Waits for item and clicks its centre; false when it did not show.
    bool clickItem(const Item& item, int timeoutMs = 60000);

    // Input, at positions inside the window.
    void click(QPoint at);
    void stroke(const QVector<QPoint>& points);
    void key(const QString& keys);
    // Keys to the window that has the focus (a dialog over the window).
    void keyToFocus(const QString& keys);
    void type(const QString& text);
    void moveAway();

    // A screenshot of the whole display under shots/<name>.png.
    QString screenshot(const QString& name);
    // The program's threads' stacks (gdb) under shots/<name>-threads.txt and
    // on the test's output.
    void dumpThreads(const QString& name);
    Shot grab();
    QImage grabWhole();

    // Asks the window to close, as a window manager does, and waits for
    // the program to end; answers its exit code, -1 when it did not end.
    int close(int timeoutMs);
    // Only asks, as a window manager does; false when no window was asked.
    bool askToClose();
    // Waits for the program to end by itself; answers its exit code, -1
    // when it did not end (it is left running).
    int waitForEnd(int timeoutMs);

    static void setShotFolder(const QString& folder);
    static QString xdotool(const QStringList& args);

private:
    void drain();
    // The root window's pixels (only area when it is given and lies on the
    // display); a null image when the server's format is not 32-bit RGB.
    static QImage grabDisplay(const QRect& area = QRect());
    friend class Shot;

    QProcess m_process;
    // The private folder of the program's locator socket.
    std::unique_ptr<QTemporaryDir> m_locatorFolder;
    QString m_log;
    QString m_window;

    friend bool settled(Driver& driver, const QRect& area);
    // The screenshot of the last settled() call, its area and when.
    QImage m_settleShot;
    QRect m_settleArea;
    qint64 m_settleTime = 0;
};

// Starts the service stand-in on a free loopback port with the seed file
// (it ends when its standard input closes); answers its address, empty when
// it did not start.
QString startDemoService(QProcess& server, const QString& seed);

// Ends the service stand-in that startDemoService started: closes its
// standard input, and kills it when it has not ended within 10 s.
void stopDemoService(QProcess& server);

// Polls until predicate is true or timeoutMs passed.
bool waitUntil(const std::function<bool()>& predicate, int timeoutMs, int stepMs = 100);

// What a screenshot shows in an area.
// Near-black pixels of area: text and icons (not the grey of an overlay);
// 0 when nothing in area is light, as before the window draws.
int inkIn(const QImage& image, const QRect& area);
int inkIn(const Shot& shot, const QRect& area);
// Bright green pixels of area: the download action's tint once topics are chosen.
int limeIn(const QImage& image, const QRect& area);
int limeIn(const Shot& shot, const QRect& area);
// The pixel at is within a small distance of colour.
bool colourNear(const QImage& image, QPoint at, const QColor& colour);
bool colourNear(const Shot& shot, QPoint at, const QColor& colour);
// The same pixels in area on this screenshot and on the one the call before
// took (while polling, a poll apart): page transitions are over. The first
// call of a poll, or one long after the call before, only takes its shot.
bool settled(Driver& driver, const QRect& area);

// Closes the program's windows and expects it to end well; on failure the
// program's last output is shown.
#define COMPARE_CLOSED(driver)                                                                         \
    do {                                                                                               \
        const int code_ = (driver).close(60000);                                                       \
        QVERIFY2(code_ == 0, qPrintable(QStringLiteral("exit code %1; the program's last output:\n%2") \
                                            .arg(code_)                                                \
                                            .arg((driver).log().right(6000))));                        \
    } while (false)

// On failure, a screenshot named name shows what the display held.
#define VERIFY_OR_SHOT(condition, driver, name)                     \
    do {                                                            \
        if (!(condition)) {                                         \
            (driver).screenshot(QStringLiteral(name));              \
            QFAIL("not met: " #condition " (screenshot " name ")"); \
        }                                                           \
    } while (false)
