/*
 * A loopback TCP forwarder that holds each chunk it reads for a set delay before writing it to the
 * other end, and counts round trips. start binds the listening socket, opens a wake pipe and
 * spawns a thread running run(), which loops on poll over the listener, the pipe and both sockets
 * of every connection pair. Each turn writes the chunks whose due time has passed, drops finished
 * pairs, waits until the next chunk is due, then accepts and reads. stop sets the flag and writes
 * to the pipe so poll returns, then joins and closes; the destructor calls it. The delay, stop
 * flag and trip count are atomics because other threads touch them while run works.
 */
#pragma once
// A TCP forwarder that holds every chunk of data for a fixed time in each
// direction, as a shop's network between a station and its server would, and
// counts the round trips it carries: a round trip begins each time the client
// sends after the server has answered (or for the first time).
//
// Listens on 127.0.0.1 (port 0 picks a free one); forwards to a TCP port or to
// a Unix socket (a PostgreSQL socket folder's ".s.PGSQL.<port>" file).
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace th::bench {

class DelayProxy {
public:
    using Clock = std::chrono::steady_clock;

    // `unixPath` non-empty: forward there; else to 127.0.0.1:`targetPort`.
    DelayProxy(std::string unixPath, int targetPort, int delayMs)
        : m_unix(std::move(unixPath)), m_targetPort(targetPort), m_delay(delayMs)
    {
    }
    ~DelayProxy() { stop(); }
    DelayProxy(const DelayProxy &) = delete;
    DelayProxy &operator=(const DelayProxy &) = delete;

    // Binds and starts forwarding; false when the port cannot be bound.
    bool start(int listenPort = 0)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(listenPort));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_listen, 64) != 0)
            return false;
        // With port 0 the kernel picks the port, so getsockname reads it back for port().
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len);
        m_port = ntohs(a.sin_port);
        ::pipe(m_wake);
        // The thread starts only after m_port and the pipe are set, so run sees both.
        m_thread = std::thread([this] { run(); });
        return true;
    }
    void stop()
    {
        // stop does nothing when start never spawned the thread or stop already ran, so the
        // destructor after an explicit stop is harmless.
        if (!m_thread.joinable())
            return;
        // The pipe byte wakes poll, which waits with no timeout when nothing is queued; without it
        // join could block forever.
        m_stop = true;
        char c = 0;
        (void)::write(m_wake[1], &c, 1);
        m_thread.join();
        ::close(m_listen);
        ::close(m_wake[0]);
        ::close(m_wake[1]);
    }
    int port() const { return m_port; }
    // Round trips over every connection so far.
    long roundTrips() const { return m_trips.load(); }
    // Only chunks read afterwards get the new delay; queued chunks keep their due times.
    void setDelay(int ms) { m_delay = ms; }

private:
    // Bytes read in one recv, held until `due`.
    struct Chunk {
        Clock::time_point due;
        std::string bytes;
    };
    struct Side {
        int fd = -1;
        std::deque<Chunk> out; // to be written to this side
        bool closed = false;
    };
    struct Pair {
        Side client, server;
        bool serverSpoke = true; // so that the client's first words open a round trip
    };

    int connectTarget() const
    {
        int fd;
        if (!m_unix.empty()) {
            fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un u{};
            u.sun_family = AF_UNIX;
            // The last byte of sun_path stays zero from the value-initialisation, so the copied
            // path is always terminated.
            std::strncpy(u.sun_path, m_unix.c_str(), sizeof u.sun_path - 1);
            if (::connect(fd, reinterpret_cast<sockaddr *>(&u), sizeof u) != 0) {
                ::close(fd);
                return -1;
            }
        } else {
            fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(uint16_t(m_targetPort));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
                ::close(fd);
                return -1;
            }
            // TCP_NODELAY sends small protocol messages at once, so Nagle's coalescing adds no
            // wait of its own to the measured delay.
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        }
        return fd;
    }

    static void closeSide(Side &s)
    {
        if (s.fd >= 0)
            ::close(s.fd);
        s.fd = -1;
        s.closed = true;
    }

    void run()
    {
        std::vector<std::unique_ptr<Pair>> pairs;
        char buf[65536];
        while (!m_stop) {
            const auto now = Clock::now();
            // Write what is due; find the next due time.
            int timeout = -1;
            for (auto &p : pairs)
                for (Side *s : {&p->client, &p->server}) {
                    // A partial send keeps the rest at the front and stops, so later chunks never
                    // overtake it.
                    while (!s->out.empty() && s->out.front().due <= now && s->fd >= 0) {
                        std::string &b = s->out.front().bytes;
                        const ssize_t n = ::send(s->fd, b.data(), b.size(), MSG_NOSIGNAL);
                        // A failed send closes this side only; the sweep below removes the pair.
                        if (n <= 0) {
                            closeSide(*s);
                            break;
                        }
                        if (size_t(n) < b.size()) {
                            b.erase(0, size_t(n));
                            break;
                        }
                        s->out.pop_front();
                    }
                    if (!s->out.empty() && s->fd >= 0) {
                        const auto ms =
                            std::chrono::duration_cast<std::chrono::milliseconds>(s->out.front().due - now)
                                .count();
                        // A due time under a millisecond away truncates to 0; raising it to 1
                        // keeps poll from spinning, e.g. 0.4 ms waits 1 ms.
                        const int wait = int(std::max<long long>(ms, 1));
                        timeout = timeout < 0 ? wait : std::min(timeout, wait);
                    }
                }
            // A pair whose one side went away ends once the other has had its data.
            for (auto it = pairs.begin(); it != pairs.end();) {
                Pair &p = **it;
                // For example, when the server hangs up with a reply still queued for the client,
                // the pair stays until that reply is written.
                const bool done =
                    (p.client.closed && p.server.out.empty()) || (p.server.closed && p.client.out.empty());
                if (done) {
                    closeSide(p.client);
                    closeSide(p.server);
                    it = pairs.erase(it);
                } else {
                    ++it;
                }
            }
            // Slots 0 and 1 are the listener and the pipe; each pair adds client then server, so
            // pair i/2 sits at 2+i and 3+i. A closed side polls for no events.
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            for (auto &p : pairs) {
                fds.push_back({p->client.fd, short(p->client.closed ? 0 : POLLIN), 0});
                fds.push_back({p->server.fd, short(p->server.closed ? 0 : POLLIN), 0});
            }
            // A failed poll, such as an interrupted one, just starts the next turn.
            if (::poll(fds.data(), fds.size(), timeout) < 0)
                continue;
            if (fds[0].revents & POLLIN) {
                const int c = ::accept(m_listen, nullptr, nullptr);
                if (c >= 0) {
                    const int s = connectTarget();
                    if (s < 0) {
                        ::close(c);
                    } else {
                        int one = 1;
                        ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                        auto p = std::make_unique<Pair>();
                        p->client.fd = c;
                        p->server.fd = s;
                        pairs.push_back(std::move(p));
                    }
                }
            }
            // Every chunk read this turn gets the same arrival time, taken after poll returned.
            const auto arrived = Clock::now();
            // The bound is fds.size(), so a pair accepted above is first read next turn.
            for (size_t i = 0; i + 2 < fds.size(); i += 2) {
                Pair &p = *pairs[i / 2];
                for (int k = 0; k < 2; ++k) {
                    const pollfd &f = fds[2 + i + size_t(k)];
                    // Hang-ups and errors are read too, so recv returns 0 or less and closes that
                    // side.
                    if (!(f.revents & (POLLIN | POLLHUP | POLLERR)))
                        continue;
                    Side &from = k == 0 ? p.client : p.server;
                    Side &to = k == 0 ? p.server : p.client;
                    const ssize_t n = ::recv(from.fd, buf, sizeof buf, 0);
                    if (n <= 0) {
                        closeSide(from);
                        continue;
                    }
                    // Client sends, server answers twice, client sends again: two trips.
                    if (k == 0 && p.serverSpoke) {
                        ++m_trips;
                        p.serverSpoke = false;
                    }
                    if (k == 1)
                        p.serverSpoke = true;
                    // The chunk joins the other side's queue, due a delay after arrival.
                    to.out.push_back(
                        {arrived + std::chrono::milliseconds(m_delay.load()), std::string(buf, size_t(n))});
                }
            }
        }
        // On stop, queued data is dropped and every socket closed.
        for (auto &p : pairs) {
            closeSide(p->client);
            closeSide(p->server);
        }
    }

    std::string m_unix;
    int m_targetPort;
    std::atomic<int> m_delay;
    int m_listen = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stop{false};
    // Raised by the thread, read by roundTrips from others.
    std::atomic<long> m_trips{0};
    std::thread m_thread;
};

} // namespace th::bench
