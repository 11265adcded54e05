// Time from starting a program to its first frame: the program is started,
// its first viewable top-level window (by _NET_WM_PID) is looked for, and
// the window's pixels are read every few milliseconds until they are no
// longer of one colour. The program is then killed.
//
//   bench_firstframe <program> [args...]
//
// Prints "frame <ms>". Needs an X display (run it under xvfb-run).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>

namespace {

Window findWindow(Display* display, qint64 pid)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return 0;
    Window root = DefaultRootWindow(display);
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data)
                == Success
            && data && items == 1 && static_cast<qint64>(*reinterpret_cast<unsigned long*>(data)) == pid)
            found = children[i];
        if (data)
            XFree(data);
    }
    if (children)
        XFree(children);
    return found;
}

bool painted(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return false;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return false;
    const unsigned long first = XGetPixel(image, 0, 0);
    int other = 0;
    for (int y = 0; y < attributes.height && other < 50; y += 4)
        for (int x = 0; x < attributes.width && other < 50; x += 4)
            if (XGetPixel(image, x, y) != first)
                ++other;
    XDestroyImage(image);
    return other >= 50;
}

// A window may go away between two requests (a splash screen): such errors
// only mean "look again".
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList args = application.arguments().mid(1);
    if (args.isEmpty()) {
        std::fputs("usage: bench_firstframe <program> [args...]\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("no X display\n", stderr);
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    QProcess process;
    // Not this program's channels: helper processes of the measured program
    // (web engine) may hold them open after it is killed.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    const QString program = args.takeFirst();
    QElapsedTimer timer;
    timer.start();
    process.start(program, args);
    if (!process.waitForStarted(30000))
        return 1;
    qint64 frame = -1;
    Window window = 0;
    while (timer.elapsed() < 120000 && process.state() == QProcess::Running) {
        if (!window)
            window = findWindow(display, process.processId());
        if (window) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
                window = 0;
            } else if (painted(display, window)) {
                frame = timer.elapsed();
                break;
            }
        }
        // Also notices a program that ended before its first frame.
        process.waitForFinished(5);
    }
    const bool ended = process.state() != QProcess::Running;
    process.kill();
    process.waitForFinished(10000);
    XCloseDisplay(display);
    if (frame < 0) {
        std::fputs(ended ? "no frame: the program ended first\n" : "no frame\n", stderr);
        return 1;
    }
    std::printf("frame %lld\n", static_cast<long long>(frame));
    return 0;
}
