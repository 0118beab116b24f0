#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace korvane::testing {

// An Xvfb of this test alone. The pointer and the stacking of windows are
// one per server: on the display the whole run shares, another test's
// window or pointer move may land between a test's move and its question.
// Display() is empty when no Xvfb starts.
class PrivateXServer {
public:
    PrivateXServer()
    {
        int numberPipe[2];
        if (::pipe2(numberPipe, O_CLOEXEC) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // The server writes its display number here once it listens.
            ::dup2(numberPipe[1], 3);
            const int devNull = ::open("/dev/null", O_WRONLY);
            if (devNull >= 0)
                ::dup2(devNull, 2);
            ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "640x480x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(numberPipe[1]);
        if (pid_ > 0)
            display_ = ReadNumber(numberPipe[0]);
        ::close(numberPipe[0]);
    }

    ~PrivateXServer()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }

    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    const std::string& Display() const { return display_; }

private:
    // ":N" from the line the server writes; empty when it ends or stays
    // silent for 30 s.
    static std::string ReadNumber(int fd)
    {
        std::string number;
        char byte = 0;
        pollfd ready{fd, POLLIN, 0};
        while (::poll(&ready, 1, 30000) == 1 && ::read(fd, &byte, 1) == 1 && byte != '\n')
            number += byte;
        return byte == '\n' && !number.empty() ? ":" + number : std::string();
    }

    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace korvane::testing
