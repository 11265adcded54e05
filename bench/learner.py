#!/usr/bin/env python3
"""The learner's measurements, on the staged Release build, under Xvfb.

    bench/learner.py [--build DIR] [--rounds N] [--start-only | --open-only]
                     [--pages N[,N...]] [--no-memory] [--baseline SAVED]

(1) cold start to the first frame of the welcome page against gcompris-qt
    (from Debian; installed here when missing, for this script only) to its
    first frame, goal <= 0.5;
(2) opening a 200-page course (or one of each size --pages gives) from the
    click (sent through XTEST, the pointer already on the topic) up to the
    first frame that shows its first page whole (its blocks drawn, its
    picture decoded: the first frame that the window keeps once it settles,
    but for later changes of at most 16 pixels in all; told by the X
    server's Damage extension, the window's pixels read after each change),
    with the times to the "Load page" log line and to the window's last
    change before it settles beside it, against the package manager's own load of the same
    archive alone, goal <= 1.5 (<= 2 at 50 pages), with the GUI thread's
    processor time from the click (counted by perf, when there is one);
(3) resident memory after turning through all 200 pages against after the
    first three, goal <= 1.2, in every round (at least 5: memory varies
    from one process to the next), the medians compared.

With --baseline SAVED (a copy of an earlier build's stage/ and lib/ folders,
e.g. `cp -rL build-release/stage build-release/lib SAVED`), the saved learner
opens each course too, in turns with DIR's, on the same home and load.

"Cold" in (1) means a new process for every round with the file cache as the
machine has it (caches are not dropped); each program keeps its own home, and
with it its QML and shader caches, from its first round on.

It configures and builds DIR (default build-release/) with the benchmarks,
re-runs itself under xvfb-run when there is no display, and prints the three
ratios last (only the first with --start-only, the last two with
--open-only). Never run by ctest.
"""
import argparse
import ctypes
import datetime
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PAGES = 200
# The goals of the open's ratio by course size.
GOALS = {50: "2", 200: "1.5"}
# Places in the learner's 900 x 800 window on a display without window
# manager (the same as the end-to-end test's).
FIRST_KID = (450, 227)
FIRST_TOPIC = (300, 235)


def run(*args, **kwargs):
    return subprocess.run(list(args), check=True, **kwargs)


def build(folder):
    if not os.path.exists(os.path.join(folder, "CMakeCache.txt")):
        run("cmake", "-S", ROOT, "-B", folder, "-DCMAKE_BUILD_TYPE=Release", "-DTESYRA_BUILD_TESTS=OFF")
    run("cmake", "-S", ROOT, "-B", folder, "-DTESYRA_BUILD_BENCH=ON", stdout=subprocess.DEVNULL)
    run("cmake", "--build", folder, "--target", "tesyra", "tesyra-demo", "bench_packageload", "bench_firstframe",
        "-j", str(max(2, (os.cpu_count() or 2) // 2)))


def gcompris():
    program = shutil.which("gcompris-qt") or ("/usr/games/gcompris-qt" if os.path.exists("/usr/games/gcompris-qt")
                                              else None)
    if program:
        return program
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    run(*sudo, "apt-get", "install", "-y", "-qq", "--no-install-recommends", "gcompris-qt", env=env)
    return shutil.which("gcompris-qt") or "/usr/games/gcompris-qt"


def tree(folder, stage, name):
    """A copy of the staged learner with its own portable home."""
    root = os.path.join(folder, name)
    os.makedirs(os.path.join(root, "bin"))
    shutil.copy2(os.path.join(stage, "bin", "tesyra"), os.path.join(root, "bin", "tesyra"))
    shutil.copytree(os.path.join(stage, "conf"), os.path.join(root, "conf"))
    for sub in ("data", "resources", "qml"):
        os.symlink(os.path.join(stage, sub), os.path.join(root, sub))
    return root


def first_frames(probe, programs, env, rounds):
    """Median first frame of each (program, args), the programs taking turns in
    every round so that both sides see the same load."""
    times = [[] for _ in programs]
    for _ in range(rounds):
        for index, (program, args) in enumerate(programs):
            out = subprocess.run([probe, program, *args], env=env, capture_output=True, text=True, timeout=180)
            match = re.search(r"^frame (\d+)$", out.stdout, re.M)
            if not match:
                raise RuntimeError("no first frame of %s: %s" % (program, out.stderr[-2000:]))
            times[index].append(int(match.group(1)))
    return [(statistics.median(t), t) for t in times]


def xdo(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, capture_output=True)


class XTest:
    """Clicks through the XTEST extension on the bench's own X connection: the
    click that is timed costs no process start (xdotool's took 5-10 ms)."""

    def __init__(self):
        import ctypes
        self.ctypes = ctypes
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                                   ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                                   ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong)]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("no X display for XTEST")
        self.root = self.x11.XDefaultRootWindow(self.display)

    def move(self, window, at):
        x, y, child = self.ctypes.c_int(), self.ctypes.c_int(), self.ctypes.c_ulong()
        self.x11.XTranslateCoordinates(self.display, int(window), self.root, at[0], at[1],
                                       self.ctypes.byref(x), self.ctypes.byref(y), self.ctypes.byref(child))
        self.xtst.XTestFakeMotionEvent(self.display, -1, x.value, y.value, 0)
        self.x11.XSync(self.display, 0)

    def click(self):
        """Presses and releases the first button; answers the time of the press."""
        clicked = time.time()
        self.xtst.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x11.XFlush(self.display)
        return clicked


class XImage(ctypes.Structure):
    """The head of Xlib's XImage, up to the fields read here."""
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class Frames:
    """The frames drawn in the window, told by the X server's Damage
    extension on an X connection of its own, read on a thread. After each
    change (with the changes that came in while it was read) the window's
    pixels are read and compared with the frame before: each frame keeps
    the time it was on screen and how many pixels it changed.

    The first frame that shows the page whole (its blocks drawn, its
    picture decoded) is recognised once the window has settled: it is the
    first frame after which all the later changes together touch at most
    CHANGED_PIXELS pixels (a label's repaint of a few pixels, identical
    frames). A frame's time is the time its first change came in, or the
    time its pixels were read when more changes came in before that: never
    earlier than the frame was on screen. Reading the pixels costs the X
    server a copy of the window (a few milliseconds) per frame."""

    # The window is settled once it has not changed for this long.
    SETTLED = 1.5
    # What the frames after the one that shows the page may change in all.
    CHANGED_PIXELS = 16
    # XDamageReportRawRectangles: an event for every change.
    RAW_RECTANGLES = 0
    Z_PIXMAP = 2
    ALL_PLANES = 0xFFFFFFFFFFFFFFFF
    QUEUED_ALREADY = 0

    def __init__(self, window):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.damage = ctypes.CDLL("libXdamage.so.1")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XPending.argtypes = [ctypes.c_void_p]
        self.x11.XEventsQueued.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)] \
            + [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
        self.x11.XGetImage.restype = ctypes.POINTER(XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self.damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                      ctypes.POINTER(ctypes.c_int)]
        self.damage.XDamageCreate.restype = ctypes.c_ulong
        self.damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        self.damage.XDamageDestroy.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("no X display for the frames")
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not self.damage.XDamageQueryExtension(self.display, ctypes.byref(event_base), ctypes.byref(error_base)):
            raise RuntimeError("the X server has no Damage extension")
        self.notify = event_base.value
        self.window = int(window)
        self.handle = self.damage.XDamageCreate(self.display, self.window, self.RAW_RECTANGLES)
        self.x11.XSync(self.display, 0)
        # (time, pixels changed from the frame before, capped) per frame.
        self.frames = []
        self.last_pixels = None
        self.read_failed = None
        self.last_pixels = self.read_pixels()
        self.stopping = False
        self.thread = threading.Thread(target=self.listen, daemon=True)
        self.thread.start()

    def read_pixels(self):
        """The window's pixels as rows of bytes, or None."""
        root = ctypes.c_ulong()
        x, y = ctypes.c_int(), ctypes.c_int()
        width, height, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        if not self.x11.XGetGeometry(self.display, self.window, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                                     ctypes.byref(width), ctypes.byref(height), ctypes.byref(border),
                                     ctypes.byref(depth)):
            return None
        image = self.x11.XGetImage(self.display, self.window, 0, 0, width.value, height.value, self.ALL_PLANES,
                                   self.Z_PIXMAP)
        if not image:
            return None
        try:
            head = image.contents
            if head.bits_per_pixel != 32:
                self.read_failed = "%d bits a pixel" % head.bits_per_pixel
                return None
            data = ctypes.string_at(head.data, head.bytes_per_line * head.height)
            line = head.bytes_per_line
            return [data[r * line:r * line + 4 * head.width] for r in range(head.height)]
        finally:
            self.x11.XDestroyImage(image)

    def changed_pixels(self, before, after, cap):
        """How many pixels differ, counted up to cap + 1."""
        if before is None or after is None or len(before) != len(after):
            return cap + 1
        count = 0
        for old, new in zip(before, after):
            if old == new:
                continue
            if len(old) != len(new):
                return cap + 1
            count += sum(1 for a, b in zip(memoryview(old).cast("I"), memoryview(new).cast("I")) if a != b)
            if count > cap:
                return cap + 1
        return count

    def listen(self):
        # An XEvent is 24 longs; its type is the first int.
        event = (ctypes.c_long * 24)()
        while not self.stopping:
            if not self.x11.XPending(self.display):
                time.sleep(0.001)
                continue
            now = time.time()
            self.x11.XNextEvent(self.display, event)
            if ctypes.cast(event, ctypes.POINTER(ctypes.c_int))[0] != self.notify:
                continue
            pixels = self.read_pixels()
            # Changes that came in before the pixels were read are in them.
            later = False
            while self.x11.XEventsQueued(self.display, self.QUEUED_ALREADY):
                self.x11.XNextEvent(self.display, event)
                later = later or ctypes.cast(event, ctypes.POINTER(ctypes.c_int))[0] == self.notify
            shown = time.time() if later else now
            self.frames.append((shown, self.changed_pixels(self.last_pixels, pixels, self.CHANGED_PIXELS)))
            self.last_pixels = pixels

    def wait_settled(self, timeout=30):
        """Waits until the window has not changed for SETTLED seconds."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.frames and time.time() - self.frames[-1][0] >= self.SETTLED:
                return True
            time.sleep(0.05)
        return False

    def stop(self):
        self.stopping = True
        self.thread.join(timeout=10)
        self.damage.XDamageDestroy(self.display, self.handle)
        self.x11.XCloseDisplay(self.display)

    def whole_page(self):
        """The time of the first frame that shows the page whole (see the
        class), or None."""
        if self.read_failed:
            raise RuntimeError("the window's pixels cannot be read: %s" % self.read_failed)
        rest = 0
        found = None
        for shown, changed in reversed(self.frames):
            found = shown
            rest += changed
            if rest > self.CHANGED_PIXELS:
                break
        return found



class Learner:
    def __init__(self, root, env):
        self.log = open(os.path.join(root, "learner.log"), "w+")
        self.process = subprocess.Popen([os.path.join(root, "bin", "tesyra"), "-p"], env=env,
                                         stdout=self.log, stderr=subprocess.STDOUT)
        self.window = None
        deadline = time.time() + 120
        while time.time() < deadline and not self.window:
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                                 capture_output=True, text=True)
            ids = out.stdout.split()
            if ids:
                self.window = ids[0]
            else:
                time.sleep(0.1)
        if not self.window:
            raise RuntimeError("the learner shows no window")

    def text(self):
        self.log.flush()
        with open(self.log.name, encoding="utf-8", errors="replace") as f:
            return f.read()

    def wait_for(self, pattern, start, timeout=120):
        deadline = time.time() + timeout
        while time.time() < deadline:
            text = self.text()
            match = re.compile(pattern).search(text, start)
            if match:
                return match
            time.sleep(0.02)
        raise RuntimeError("no %r in the learner's log" % pattern)

    def click(self, at):
        xdo("mousemove", "--window", self.window, at[0], at[1], "click", "1")

    def click_timed(self, xtest, at, pattern, retry=5):
        """Clicks until pattern shows up; answers the time of the click that worked and the match.
        The pointer is put on the place first, as a hand moves before it clicks (a hover
        highlight is over by the click)."""
        for _ in range(24):
            start = len(self.text())
            xtest.move(self.window, at)
            time.sleep(0.5)
            clicked = xtest.click()
            try:
                return clicked, self.wait_for(pattern, start, retry)
            except RuntimeError:
                pass
        raise RuntimeError("no %r after clicks" % pattern)

    def click_until(self, at, pattern, retry=5):
        start = len(self.text())
        for _ in range(24):
            self.click(at)
            try:
                return self.wait_for(pattern, start, retry)
            except RuntimeError:
                pass
        raise RuntimeError("no %r after clicks" % pattern)

    def rss_kib(self):
        with open("/proc/%d/status" % self.process.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def stop(self):
        self.process.kill()
        self.process.wait()
        self.log.close()


def spread(times):
    """The median with the min-max of the rounds, in milliseconds."""
    return "%s ms [%s-%s] %s" % (statistics.median(times), min(times), max(times), times)


def stamp(match_text_line):
    """The time of a log line: 'yyyy-MM-dd hh:mm:ss.zzz' at its start."""
    match = re.search(r"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})", match_text_line)
    return datetime.datetime.strptime(match.group(1), "%Y-%m-%d %H:%M:%S.%f").timestamp()


def line_of(text, position):
    begin = text.rfind("\n", 0, position) + 1
    end = text.find("\n", position)
    return text[begin:end if end >= 0 else len(text)]


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


class ThreadClock:
    """The processor time of one thread between start() and stop(), counted
    by perf (task-clock): unlike wall time, a loaded machine hardly changes it."""

    def __init__(self, tid):
        self.process = subprocess.Popen(["perf", "stat", "-x", ",", "-e", "task-clock", "-t", str(tid)],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        # perf counts from once it is attached: a moment before the click.
        time.sleep(0.3)

    def stop(self):
        """Milliseconds, or None when perf counted nothing."""
        self.process.send_signal(signal.SIGINT)
        _, err = self.process.communicate(timeout=30)
        match = re.search(r"^([\d.]+),msec,task-clock", err, re.M)
        return float(match.group(1)) if match else None


class Side:
    """The figures of one learner build opening one course."""

    def __init__(self, name, root, env):
        self.name = name
        self.root = root
        self.env = env
        # Click to the first frame that shows the page (the headline), and
        # to the "Load page" log line (written before that frame).
        self.frame_times = []
        self.last_times = []
        self.open_times = []
        self.inner_times = []
        self.gui_times = []
        # The parts of the open: click to the topic's opening, to the pages
        # handed to the view, to the first page shown.
        self.part_times = ([], [], [])
        self.rss_three = []
        self.rss_all = []


class Course:
    """The opening of a course of one size: the anchor's load and the
    learner's open (of each build, with --baseline), in turns every round."""

    def __init__(self, pages, sides):
        self.pages = pages
        self.sides = sides
        self.archive = os.path.join(sides[0].root, ".tesyra", "backup", "default", "bench-pages.zip")
        self.load_times = []

    def round(self, bench_bin, env, xtest, memory):
        out = subprocess.run([os.path.join(bench_bin, "bench_packageload"), self.archive, "1"],
                             env=env, capture_output=True, text=True, check=True)
        self.load_times.append(int(re.search(r"^load (\d+)$", out.stdout, re.M).group(1)))
        for side in self.sides:
            self.open_once(side, xtest, memory)

    def open_once(self, side, xtest, memory):
        learner = Learner(side.root, side.env)
        try:
            learner.click_until(FIRST_KID, r"Open student in")
            # The topic list's push transition is over (not part of the figure).
            time.sleep(3)
            start = len(learner.text())
            clock = ThreadClock(learner.process.pid) if shutil.which("perf") else None
            frames = Frames(learner.window)
            try:
                # A click that comes before the list takes it is tried again;
                # the figure starts at the click that opened the topic.
                clicked, opened = learner.click_timed(xtest, FIRST_TOPIC, r"Open topic version \d+ in (\d+) ms")
                match = learner.wait_for(r"Load page \d+ in", start)
                if clock:
                    gui = clock.stop()
                    if gui is not None:
                        side.gui_times.append(round(gui))
                text = learner.text()
                shown = stamp(line_of(text, match.start()))
                # The log line is written once the blocks are laid out, before
                # any frame shows them: the page is on screen at the first
                # frame that the window then keeps, all but a few pixels.
                if not frames.wait_settled():
                    raise RuntimeError("the window did not settle after the page was loaded")
                drawn = frames.whole_page()
                last = frames.frames[-1][0]
                # The line's time has milliseconds only.
                if drawn is None or drawn < shown - 0.001:
                    raise RuntimeError("no frame showed the page after its \"Load page\" line")
            finally:
                frames.stop()
            side.frame_times.append(round((drawn - clicked) * 1000))
            side.last_times.append(round((last - clicked) * 1000))
            side.open_times.append(round((shown - clicked) * 1000))
            # The same from the moment the learner starts opening the
            # topic: the "Open topic" line's time less its own figure
            # (leaves out the click's way there and the wait view, and the
            # archive read that the wait view waits for, up to 200 ms).
            began = stamp(line_of(text, opened.start())) - int(opened.group(1)) / 1000
            side.inner_times.append(round((shown - began) * 1000))
            pages = learner.wait_for(r"Load \d+ pages \.\.\.", start)
            handed = stamp(line_of(text, pages.start()))
            for part, (begin, end) in zip(side.part_times, ((clicked, began), (began, handed), (handed, shown))):
                part.append(round((end - begin) * 1000))
            if memory:
                self.turn_pages(learner, side)
        finally:
            learner.stop()

    def turn_pages(self, learner, side):
        # Turning pages with the Right key (two clicks on the "next" button
        # in a row would make a double click). The bench course's page ids
        # are their indexes: the turn to page k unloads page k - 2 (the turn
        # to page 1 loads page 2), so each turn is waited for before the
        # next.
        time.sleep(1)
        for page in range(1, self.pages):
            position = len(learner.text())
            xdo("key", "Right")
            learner.wait_for(r"Unload page %d\b" % (page - 2) if page >= 2 else r"Load page 2 in", position, 60)
            if page == 2:
                time.sleep(1)
                side.rss_three.append(learner.rss_kib())
        time.sleep(1)
        if not re.search(r"Load page %d in" % (self.pages - 1), learner.text()):
            raise RuntimeError("the last page was never shown")
        side.rss_all.append(learner.rss_kib())

    def ratio(self, side, times=None):
        return statistics.median(times or side.frame_times) / statistics.median(self.load_times)

    def ratio_spread(self, side, times=None):
        ratios = [o / l for o, l in zip(times or side.frame_times, self.load_times) if l > 0]
        return "per round %.2f-%.2f" % (min(ratios), max(ratios)) if ratios else "no round"

    def report(self):
        print("package manager alone, %d pages: %s" % (self.pages, spread(self.load_times)))
        print("the page is whole at the first frame after which the window changes in at most %d pixels in all "
              "(its pixels read after each change)" % Frames.CHANGED_PIXELS)
        for side in self.sides:
            name = "%s, %d pages" % (side.name, self.pages)
            print("open course, %s, click to the first frame showing the page whole: %s (interleaved rounds); "
                  "to its \"Load page\" log line: %s; to the window's last change: %s"
                  % (name, spread(side.frame_times), spread(side.open_times), spread(side.last_times)))
            print("open course, %s, from the learner's start of it: %s (ratio %.2f)"
                  % (name, spread(side.inner_times),
                     statistics.median(side.inner_times) / statistics.median(self.load_times)))
            if side.gui_times:
                print("open course, %s, GUI thread's processor time from the click: %s"
                      % (name, spread(side.gui_times)))
            print("open course, %s, break-down: click to open %s, open to pages handed %s, "
                  "pages handed to first page %s" % ((name,) + tuple(spread(part) for part in side.part_times)))
            if side.rss_all:
                print("resident memory, %s (median of %d rounds, KiB): after 3 pages %d %s, after all %d %s"
                      % (name, len(side.rss_all), statistics.median(side.rss_three), side.rss_three,
                         statistics.median(side.rss_all), side.rss_all))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build-release"))
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--start-only", action="store_true", help="measure the first frame (1) only")
    parser.add_argument("--open-only", action="store_true", help="measure the opening of a course (2) only")
    parser.add_argument("--pages", default=str(PAGES),
                        help="course sizes of (2), comma-separated (default %d); (3) is measured at %d" % (PAGES, PAGES))
    parser.add_argument("--no-memory", action="store_true", help="leave out (3)")
    parser.add_argument("--baseline", help="a saved copy of a build's stage/ and lib/ folders whose learner takes "
                                           "turns with DIR's in (2) and (3)")
    options = parser.parse_args()
    if options.rounds < 5:
        parser.error("--rounds must be at least 5")
    options.pages = [int(p) for p in options.pages.split(",")]
    if options.baseline:
        options.baseline = os.path.abspath(options.baseline)
    # The copied trees link to the staged folders: an absolute path.
    options.build = os.path.abspath(options.build)

    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", sys.executable, *sys.argv])

    build(options.build)
    stage = os.path.join(options.build, "stage")
    demo_tool = os.path.join(options.build, "bin", "tesyra-demo")
    bench_bin = os.path.join(options.build, "bin")
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QTWEBENGINE_DISABLE_SANDBOX="1", LANG="C.UTF-8",
               LC_ALL="C.UTF-8")
    env.pop("QT_SCALE_FACTOR", None)
    gcompris_program = None if options.open_only else gcompris()

    with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as folder:
        # Each program gets a home of its own, made once before the rounds.
        home = os.path.join(folder, "home")
        os.makedirs(home)
        run_env = dict(env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                       XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                       XDG_CACHE_HOME=os.path.join(home, ".cache"))

        if not options.open_only:
            start_tree = tree(folder, stage, "start")
            run(demo_tool, "home", start_tree)
            (tesyra_frame, tesyra_times), (gcompris_frame, gcompris_times) = first_frames(
                os.path.join(bench_bin, "bench_firstframe"),
                [(os.path.join(start_tree, "bin", "tesyra"), ["-p"]), (gcompris_program, [])], run_env,
                options.rounds)
            print("first frame: tesyra %s ms %s, gcompris-qt %s ms %s" % (tesyra_frame, tesyra_times,
                                                                           gcompris_frame, gcompris_times))
        if options.start_only:
            print("ratio start (tesyra / gcompris-qt, goal <= 0.5): %.2f" % (tesyra_frame / gcompris_frame))
            return

        print("load before the rounds: %s" % load_average())
        xtest = XTest()
        courses = []
        for pages in options.pages:
            course_tree = tree(folder, stage, "course-%d" % pages)
            run(demo_tool, "bench", course_tree, str(pages))
            sides = [Side("learner", course_tree, run_env)]
            if options.baseline:
                # The same home, the saved build's program and libraries.
                base_tree = tree(folder, os.path.join(options.baseline, "stage"), "base-%d" % pages)
                shutil.copytree(os.path.join(course_tree, ".tesyra"), os.path.join(base_tree, ".tesyra"))
                base_env = dict(run_env, LD_LIBRARY_PATH=os.path.join(options.baseline, "lib"))
                sides.append(Side("baseline", base_tree, base_env))
            courses.append(Course(pages, sides))
        # Every round takes each size in turn, and in each the anchor's load
        # and the learner's open take turns: all see the same load.
        for _ in range(options.rounds):
            for course in courses:
                course.round(bench_bin, run_env, xtest, memory=course.pages == PAGES and not options.no_memory)
        for course in courses:
            course.report()
        print("load after the rounds: %s" % load_average())

    if not options.open_only:
        print("ratio start (tesyra / gcompris-qt, goal <= 0.5): %.2f" % (tesyra_frame / gcompris_frame))
    for course in courses:
        for side in course.sides:
            print("ratio open of %d pages (%s to the first frame showing the page whole / package manager, goal <= %s): "
                  "%.2f (%s); to the \"Load page\" log line: %.2f (%s)"
                  % (course.pages, side.name, GOALS.get(course.pages, "-"), course.ratio(side),
                     course.ratio_spread(side), course.ratio(side, side.open_times),
                     course.ratio_spread(side, side.open_times)))
    for course in courses:
        for side in course.sides:
            if side.rss_all:
                print("ratio memory of %s (%d pages / 3 pages, goal <= 1.2): %.2f"
                      % (side.name, course.pages, statistics.median(side.rss_all) / statistics.median(side.rss_three)))


if __name__ == "__main__":
    main()
