// The longest pause of the interface as a user sees it, measured from outside
// the process: while a window of the program opens the sale editor and then the
// product chooser on the big book, a separate X client sends _NET_WM_PING to the
// program's window every 5 ms and times the replies. The program answers a ping
// from its event loop, so the longest time between two replies is the longest
// the window stayed frozen.
//   xvfb-run -a bench_freeze <big.ddb> [runs]
// Runs the program's windows in a child process (this same executable with
// --windows) and pings it from this one.
#include "core/db/query.h"
#include "core/goods/goodsbill.h"
#include "ui/goods/productpicker.h"
#include "ui/goods/tformbuysell.h"
#include "ui/goods/tformproduct2.h"
#include "ui/shared/appcontext.h"
#include "ui/shared/prompt.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <X11/Xlib.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace th;

namespace {

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// ---- the program's side: a window that opens the editor, then the chooser.

// Steps are told to the pinger on stdout, one line each, as they begin.
void mark(const char *what)
{
    std::printf("%s\n", what);
    std::fflush(stdout);
}

int runWindows(int argc, char **argv, const QString &book)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    Database db(QStringLiteral("freeze"));
    if (!db.open(book).ok) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(book));
        return 1;
    }
    Query info(db);
    Session session;
    session.signIn(QStringLiteral("管理员"),
                   QStringLiteral("新增单据，修改单据，删除单据，数据总览，经营报表"));
    session.workingDate = fromSqlDate(info.scalar(QStringLiteral("SELECT max(BillCreateTime) FROM Bill")));
    session.partnerType = 1;
    MessageBoxPrompt prompt;
    AppContext ctx{db, session, prompt};

    QWidget main;
    main.setWindowTitle(QStringLiteral("freeze bench"));
    main.resize(800, 600);
    main.show();
    std::printf("window %llu\n", static_cast<unsigned long long>(main.winId()));
    std::fflush(stdout);

    auto *editor = new goods::TFormBuySell(ctx, &main);
    editor->mode = goods::kModeNew;
    editor->kind = goods::kKindSale;
    editor->billIndex = 1;
    editor->partnerIndex = 0;
    editor->partnerLocked = false;
    // Pings first reach a quiet window, then each step runs for a while.
    QTimer::singleShot(1000, &main, [&] {
        // A known freeze first, to show that the pinger sees one.
        mark("200 ms block");
        usleep(200 * 1000);
    });
    QTimer::singleShot(1500, &main, [&] {
        mark("opening the editor");
        if (editor->load())
            editor->show();
        QTimer::singleShot(1500, &main, [&] {
            // The chooser is modal: a timer set before it opens closes it half a
            // second after it shows its products (not the progress window of a
            // slow read, whose closing would cancel the read).
            auto *watch = new QTimer(&main);
            watch->setInterval(50);
            QObject::connect(watch, &QTimer::timeout, &main, [watch] {
                auto *chooser = qobject_cast<goods::TFormProduct2 *>(QApplication::activeModalWidget());
                if (!chooser || chooser->picker()->rowCount() == 0)
                    return;
                watch->stop();
                QTimer::singleShot(500, chooser, [chooser] { chooser->close(); });
            });
            watch->start();
            mark("opening the chooser");
            editor->chooseProduct();
            mark("end");
            editor->close();
            QTimer::singleShot(200, &app, &QApplication::quit);
        });
    });
    return app.exec();
}

// ---- the pinger's side.

struct Phase {
    std::string name;
    double start = 0;
};

// Longest time without a reply inside [from, to): the gaps between replies, the
// first one counted from `from` and the last one up to `to`.
double longestGap(const std::vector<double> &replies, double from, double to)
{
    double longest = 0;
    double previous = from;
    for (double r : replies) {
        if (r < from)
            continue;
        if (r >= to)
            break;
        longest = std::max(longest, r - previous);
        previous = r;
    }
    return std::max(longest, to - previous);
}

struct Run {
    std::vector<Phase> phases;
    bool ok = false;
};

Run pingOnce(const char *self, const char *book)
{
    Run run;
    int out[2];
    if (pipe(out) != 0)
        return run;
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(self, self, "--windows", book, static_cast<char *>(nullptr));
        _exit(127);
    }
    close(out[1]);
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "no X display (run under xvfb-run -a)\n");
        return run;
    }
    const Window root = DefaultRootWindow(dpy);
    // The program sends its reply to the root window.
    XSelectInput(dpy, root, SubstructureNotifyMask | StructureNotifyMask);
    const Atom protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(dpy, "_NET_WM_PING", False);

    Window target = 0;
    std::vector<double> replies;
    std::string line;
    double nextPing = 0;
    long serial = 0;
    bool ended = false;
    bool childOpen = true;
    while (!ended && childOpen) {
        pollfd fds[2] = {{out[0], POLLIN, 0}, {ConnectionNumber(dpy), POLLIN, 0}};
        const double wait = target ? std::max(0.0, nextPing - nowMs()) : 50;
        poll(fds, 2, int(wait));
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buf[256];
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0)
                childOpen = false;
            for (ssize_t i = 0; i < n; ++i) {
                if (buf[i] != '\n') {
                    line += buf[i];
                    continue;
                }
                if (line.rfind("window ", 0) == 0)
                    target = Window(std::stoull(line.substr(7)));
                else
                    run.phases.push_back({line, nowMs()});
                ended = line == "end";
                line.clear();
            }
        }
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == ClientMessage && e.xclient.message_type == protocols &&
                Atom(e.xclient.data.l[0]) == ping)
                replies.push_back(nowMs());
        }
        if (target && nowMs() >= nextPing) {
            XEvent e;
            std::memset(&e, 0, sizeof e);
            e.xclient.type = ClientMessage;
            e.xclient.window = target;
            e.xclient.message_type = protocols;
            e.xclient.format = 32;
            e.xclient.data.l[0] = long(ping);
            e.xclient.data.l[1] = ++serial;
            e.xclient.data.l[2] = long(target);
            XSendEvent(dpy, target, False, NoEventMask, &e);
            XFlush(dpy);
            nextPing = nowMs() + 5;
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    XCloseDisplay(dpy);
    if (!ended || replies.size() < 10) {
        std::fprintf(stderr, "the windows did not run to the end (%zu replies)\n", replies.size());
        return run;
    }
    // Each step from its mark to the next.
    for (size_t i = 0; i + 1 < run.phases.size(); ++i)
        run.phases[i].start = longestGap(replies, run.phases[i].start, run.phases[i + 1].start);
    run.phases.pop_back();
    run.ok = true;
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--windows") == 0)
        return runWindows(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc < 2) {
        std::fprintf(stderr, "usage: xvfb-run -a bench_freeze <big.ddb> [runs]\n");
        return 2;
    }
    const int runs = argc >= 3 ? std::max(1, atoi(argv[2])) : 3;
    std::vector<std::vector<double>> gaps;
    std::vector<std::string> names;
    for (int r = 0; r < runs; ++r) {
        const Run run = pingOnce(argv[0], argv[1]);
        if (!run.ok)
            return 1;
        gaps.resize(run.phases.size());
        names.clear();
        for (size_t i = 0; i < run.phases.size(); ++i) {
            names.push_back(run.phases[i].name);
            gaps[i].push_back(run.phases[i].start);
        }
    }
    std::printf("longest time without an answer to _NET_WM_PING (sent every 5 ms), median of %d runs\n",
                runs);
    for (size_t i = 0; i < gaps.size(); ++i) {
        std::sort(gaps[i].begin(), gaps[i].end());
        std::printf("%-22s %8.1f ms  (runs: ", names[i].c_str(), gaps[i][gaps[i].size() / 2]);
        for (double g : gaps[i])
            std::printf("%.1f ", g);
        std::printf("ms)\n");
    }
    return 0;
}
