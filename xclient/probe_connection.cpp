#include "xclient/probe_connection.h"

#include "xclient/display_address.h"
#include "xclient/display_cookie.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace korvane {
namespace {

// The whole probe, connect to last reply: a server that stalls holds the
// probing thread no longer, and the pause before the next probe begins.
constexpr std::chrono::seconds kProbeDeadline{3};
constexpr std::chrono::seconds kFirstRetryPause{2};
constexpr int kMaxPauseDoublings = 6;
// How often a local server whose accept queue is full is asked again.
constexpr int kBusyRetryMilliseconds = 10;

// Waits for a non-blocking connect to finish; false when it fails, the
// deadline passes or a cut shuts the socket down.
bool AwaitConnect(int socket, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd waiting{socket, POLLOUT, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        int error = 0;
        socklen_t size = sizeof error;
        return ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0 &&
               (waiting.revents & (POLLHUP | POLLERR)) == 0;
    }
}

}  // namespace

void ProbeConnection::Cut()
{
    std::lock_guard<std::mutex> lock(mutex);
    cut = true;
    // Ends a connect in progress as well as a read or a write.
    if (socket >= 0)
        ::shutdown(socket, SHUT_RDWR);
}

int ProbeConnection::Register(int domain)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (cut || socket >= 0)
        return -1;
    socket = ::socket(domain, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    return socket;
}

// Closed under the lock, so that a cut never shuts down a number that
// something else of the host has been given meanwhile.
void ProbeConnection::Release(int released)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (released >= 0 && released == socket) {
        ::close(socket);
        socket = -1;
    }
}

bool ProbeConnection::IsCut()
{
    std::lock_guard<std::mutex> lock(mutex);
    return cut;
}

ProbeConnection::Clock::time_point ProbeConnection::RetryAt()
{
    std::lock_guard<std::mutex> lock(mutex);
    return retryAt;
}

bool ProbeConnection::MayTry(Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(mutex);
    return !cut && now >= retryAt;
}

void ProbeConnection::Count(bool failed, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!failed) {
        failures = 0;
        return;
    }
    retryAt = now + kFirstRetryPause * (1 << std::min(failures, kMaxPauseDoublings));
    ++failures;
}

ProbeSession::ProbeSession(ProbeConnection& probe) : probe(probe)
{
    // A session that memory shortage ends is a failed one; its socket is
    // still given back when it ends.
    try {
        Open();
    } catch (...) {
        wire.reset();
    }
}

void ProbeSession::Open()
{
    const auto start = std::chrono::steady_clock::now();
    if (!probe.MayTry(start))
        return;
    tried = true;
    const auto deadline = start + kProbeDeadline;
    const DisplayAddresses display = ResolveDisplay(std::getenv("DISPLAY"));
    const DisplayAddress* reached = nullptr;
    for (const DisplayAddress& target : display.addresses) {
        const Reach reach = Connect(target, deadline);
        if (reach == Reach::Connected) {
            reached = &target;
            break;
        }
        // The cookie of a local server that is there, only busy or slow,
        // must not go to whoever listens on the TCP port.
        if (target.address.ss_family == AF_UNIX && reach != Reach::Absent)
            break;
    }
    if (reached == nullptr)
        return;
    if (reached->address.ss_family != AF_UNIX) {
        // Requests go out in batches; waiting for more to send only delays them.
        const int on = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    const AuthEntry cookie = FindDisplayCookie(reached->authFamily, reached->authAddress, display.number);
    auto handshaking = std::make_unique<XWire>(socket, deadline);
    const XWire::Setup setup =
        cookie ? handshaking->Handshake(std::string(cookie->name, cookie->name_length),
                                        std::string(cookie->data, cookie->data_length))
               : handshaking->Handshake(std::string(), std::string());
    if (setup == XWire::Setup::Accepted)
        wire = std::move(handshaking);
}

// However it ended, a session that did not reach a sound end counts toward
// the pause before the next: a server that stalls or floods the walk costs
// the probe as much as one that refuses it.
ProbeSession::~ProbeSession()
{
    if (tried)
        probe.Count(wire == nullptr || wire->Broken(), std::chrono::steady_clock::now());
    probe.Release(socket);
}

// Connects `socket`, registered for the cut before it connects.
ProbeSession::Reach ProbeSession::Connect(const DisplayAddress& target, std::chrono::steady_clock::time_point deadline)
{
    socket = probe.Register(target.address.ss_family);
    if (socket < 0)
        return Reach::Failed;
    const auto* address = reinterpret_cast<const sockaddr*>(&target.address);
    for (;;) {
        const bool started = ::connect(socket, address, target.length) == 0 || errno == EINPROGRESS;
        const int error = errno;
        // A cut that came before the connect began found nothing to end.
        if (started && !probe.IsCut() && AwaitConnect(socket, deadline))
            return Reach::Connected;
        // A local socket whose accept queue is full has a server behind it:
        // it is asked again until the deadline, never passed over.
        if (!started && error == EAGAIN && !probe.IsCut() && std::chrono::steady_clock::now() < deadline) {
            ::poll(nullptr, 0, kBusyRetryMilliseconds);
            continue;
        }
        probe.Release(socket);
        socket = -1;
        return !started && (error == ENOENT || error == ECONNREFUSED) ? Reach::Absent : Reach::Failed;
    }
}

}  // namespace korvane
