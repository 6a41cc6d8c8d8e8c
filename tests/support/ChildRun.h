#pragma once

// A read in a child process, so that a reader (or a library under it) that crashes or
// hangs on one image is counted instead of ending the whole run.

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace childrun {

struct Outcome {
    double value = 0; // what the child measured, e.g. its time
    std::vector<std::string> texts;
    bool crashed = false;
    bool hung = false; // ended by the alarm
};

// fn in a child that the alarm ends after alarmSeconds; its value and texts come back
// through a pipe.
inline Outcome run(const std::function<std::pair<double, std::vector<std::string>>()>& fn, unsigned alarmSeconds)
{
    Outcome o;
    int fd[2];
    if (pipe(fd) != 0) {
        o.crashed = true;
        return o;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fd[0]);
        alarm(alarmSeconds);
        const auto [value, texts] = fn();
        std::string out = std::to_string(value) + "\n";
        for (const std::string& t : texts)
            out += std::to_string(t.size()) + "\n" + t;
        for (std::size_t done = 0; done < out.size();) {
            const ssize_t n = write(fd[1], out.data() + done, out.size() - done);
            if (n <= 0)
                _exit(1);
            done += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    close(fd[1]);
    std::string buf;
    char tmp[4096];
    for (ssize_t n; (n = ::read(fd[0], tmp, sizeof tmp)) > 0;)
        buf.append(tmp, static_cast<std::size_t>(n));
    close(fd[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        o.crashed = true;
        o.hung = pid > 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM;
        return o;
    }
    std::size_t p = buf.find('\n');
    o.value = std::stod(buf.substr(0, p));
    for (++p; p < buf.size();) {
        const std::size_t q = buf.find('\n', p);
        const std::size_t len = std::stoul(buf.substr(p, q - p));
        o.texts.push_back(buf.substr(q + 1, len));
        p = q + 1 + len;
    }
    return o;
}

} // namespace childrun
