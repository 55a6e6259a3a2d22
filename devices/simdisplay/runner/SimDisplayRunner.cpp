// Starts one simulated display (or the CAN-over-UDP peer) for trying the
// program or a script against it, prints where it can be reached on the first
// line of standard output, and runs until SIGINT or SIGTERM; a display then
// prints what it was sent, one line per upload.
//
//   devices_simdisplay_runner pty|tcp|zcan [--model NAME] [--version TEXT]
//                                          [--serial N] [--port N]
//
// --port is the discovery port of "tcp" (the displays' own by default, 0 lets
// the system choose) and the UDP port of "zcan" (the one the program's CAN
// over UDP port sends to by default). A "tcp" display answers the discovery
// of a program on this machine, which then lists it.

#include <signal.h>

#include <charconv>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "devices/simdisplay/SimCanPeer.h"
#include "devices/simdisplay/SimDisplay.h"
#include "devices/simdisplay/SimDisplayPty.h"
#include "devices/simdisplay/TcpAcceptor.h"
#include "platform/canports/CanPortUDP.h"

namespace {

struct RunnerOptions {
    std::string link;
    std::string model = "VX6-43";
    std::string version = "01X00";
    uint16_t serial = 1234;
    std::optional<uint16_t> port;
};

int runnerUsage(const char* program, const std::string& problem)
{
    std::fprintf(stderr, "%s: %s\nusage: %s pty|tcp|zcan [--model NAME] [--version TEXT] [--serial N] [--port N]\n",
                 program, problem.c_str(), program);
    return 2;
}

std::optional<uint16_t> runnerNumber(std::string_view text)
{
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > 0xFFFF)
        return std::nullopt;
    return static_cast<uint16_t>(value);
}

// Blocks until SIGINT or SIGTERM; both are blocked before any thread starts,
// so every thread leaves them to this wait.
void runnerWaitForSignal(const sigset_t& signals)
{
    int received = 0;
    sigwait(&signals, &received);
}

} // namespace

int main(int argc, char** argv)
{
    const char* program = argv[0];
    RunnerOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--model" && hasValue) {
            options.model = argv[++i];
        } else if (arg == "--version" && hasValue) {
            options.version = argv[++i];
        } else if ((arg == "--serial" || arg == "--port") && hasValue) {
            const auto number = runnerNumber(argv[++i]);
            if (!number)
                return runnerUsage(program, std::string(arg) + " needs a number from 0 to 65535");
            (arg == "--serial" ? options.serial : options.port.emplace()) = *number;
        } else if (options.link.empty() && (arg == "pty" || arg == "tcp" || arg == "zcan")) {
            options.link = arg;
        } else {
            return runnerUsage(program, "unexpected argument " + std::string(arg));
        }
    }
    if (options.link.empty())
        return runnerUsage(program, "no link named");

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        auto display =
            std::make_shared<Display::simdisplay::SimDisplay>(options.model, options.version, options.serial);
        // Uploads are counted, not kept: a long session must not grow.
        display->setKeepUploadBytes(false);
        if (options.link == "pty") {
            Display::simdisplay::SimDisplayPty pty(display);
            pty.start();
            std::printf("pty %s\n", pty.slavePath().c_str());
            std::fflush(stdout);
            runnerWaitForSignal(signals);
            pty.stop();
        } else if (options.link == "tcp") {
            Display::simdisplay::TcpAcceptor acceptor(display, options.port.value_or(zarn::kEthernetDiscoveryPort));
            acceptor.start();
            std::printf("tcp 127.0.0.1:%u discovery udp %u\n", acceptor.tcpPort(), acceptor.discoveryPort());
            std::fflush(stdout);
            runnerWaitForSignal(signals);
            acceptor.stop();
        } else {
            Display::simdisplay::SimCanPeer peer(options.port.value_or(zarn::kCanUdpRemotePort));
            peer.start();
            std::printf("zcan udp %u\n", peer.port());
            std::fflush(stdout);
            runnerWaitForSignal(signals);
            peer.stop();
            std::printf("frames %zu\n", peer.received().size());
            return 0;
        }
        const auto uploads = display->uploads();
        std::printf("requests %zu, uploads %zu\n", display->requests().size(), uploads.size());
        for (const auto& upload : uploads)
            std::printf("upload %u: %llu of %u bytes\n", unsigned(upload.code),
                        static_cast<unsigned long long>(upload.received), unsigned(upload.announced));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
        return 1;
    }
    return 0;
}
