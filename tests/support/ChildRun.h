#pragma once

// A read in a child process, so that a reader (or a library under it) that crashes or
// hangs on one image is counted instead of ending the whole run.

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace childrun {

struct Outcome {
    double value = 0; // what the child measured, e.g. its time
    double second = 0, third = 0; // further measures, e.g. its wall time and page faults
    std::vector<std::string> texts;
    bool crashed = false;
    bool hung = false; // ended by the alarm
};

// The child's report on fd: its value (and further ones, e.g. its wall time), then its texts.
inline bool report(int fd, double value, const std::vector<std::string>& texts, double second = 0, double third = 0)
{
    std::string out = std::to_string(value) + " " + std::to_string(second) + " " + std::to_string(third) + "\n";
    for (const std::string& t : texts)
        out += std::to_string(t.size()) + "\n" + t;
    for (std::size_t done = 0; done < out.size();) {
        const ssize_t n = write(fd, out.data() + done, out.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The report of child pid from the reading end of its pipe, once it has ended.
inline Outcome collect(pid_t pid, int fd)
{
    Outcome o;
    std::string buf;
    char tmp[4096];
    for (ssize_t n; (n = ::read(fd, tmp, sizeof tmp)) > 0;)
        buf.append(tmp, static_cast<std::size_t>(n));
    close(fd);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        o.crashed = true;
        o.hung = pid > 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM;
        return o;
    }
    std::size_t p = buf.find('\n');
    if (std::sscanf(buf.substr(0, p).c_str(), "%lf %lf %lf", &o.value, &o.second, &o.third) < 1) {
        o.crashed = true;
        return o;
    }
    for (++p; p < buf.size();) {
        const std::size_t q = buf.find('\n', p);
        const std::size_t len = std::stoul(buf.substr(p, q - p));
        o.texts.push_back(buf.substr(q + 1, len));
        p = q + 1 + len;
    }
    return o;
}

// fn in a child that the alarm ends after alarmSeconds; its value and texts come back
// through a pipe.
inline Outcome run(const std::function<std::pair<double, std::vector<std::string>>()>& fn, unsigned alarmSeconds)
{
    int fd[2];
    if (pipe(fd) != 0) {
        Outcome o;
        o.crashed = true;
        return o;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fd[0]);
        alarm(alarmSeconds);
        const auto [value, texts] = fn();
        _exit(report(fd[1], value, texts) ? 0 : 1);
    }
    close(fd[1]);
    return collect(pid, fd[0]);
}

// The program args[0] in a new process (a fresh one, not a copy of this one) that the
// alarm ends after alarmSeconds; it sends its report (see report) to its standard output.
inline Outcome exec(const std::vector<std::string>& args, unsigned alarmSeconds)
{
    int fd[2];
    if (pipe(fd) != 0) {
        Outcome o;
        o.crashed = true;
        return o;
    }
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fd[0]);
        if (dup2(fd[1], STDOUT_FILENO) < 0)
            _exit(1);
        close(fd[1]);
        alarm(alarmSeconds); // kept across execv
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fd[1]);
    return collect(pid, fd[0]);
}

} // namespace childrun
