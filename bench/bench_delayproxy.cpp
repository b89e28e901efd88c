// The delay proxy on its own, for trying the program by hand over a slow
// network: listens on 127.0.0.1:<listen port> and forwards to a TCP port on
// this machine or to a server's Unix socket, holding each direction for
// <delay> ms; prints the round trips it carried every few seconds.
//
//   bench_delayproxy <listen port> <target port | socket path> <delay ms>
//
// A program window then opens the set at 127.0.0.1 and the listen port.
#include "delayproxy.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <listen port> <target port | socket path> <delay ms>\n", argv[0]);
        return 2;
    }
    const std::string target = argv[2];
    const bool socket = target.find('/') != std::string::npos;
    th::bench::DelayProxy proxy(socket ? target : std::string(), socket ? 0 : std::atoi(argv[2]),
                                std::atoi(argv[3]));
    if (!proxy.start(std::atoi(argv[1]))) {
        std::fprintf(stderr, "cannot listen on port %s\n", argv[1]);
        return 1;
    }
    std::printf("forwarding 127.0.0.1:%d to %s, %s ms each way\n", proxy.port(), argv[2], argv[3]);
    std::fflush(stdout);
    long shown = -1;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        if (proxy.roundTrips() != shown) {
            shown = proxy.roundTrips();
            std::printf("round trips: %ld\n", shown);
            std::fflush(stdout);
        }
    }
}
