// bench/cpu_time PROGRAM [ARGS...]: runs the program and prints what it cost, from the
// kernel's account of it as it ended (wait4): "USER_US SYSTEM_US PEAK_RSS_KB WALL_US". The CPU
// times are the scheduler's own, to the microsecond; a wall time on a loaded machine measures
// the load as much as the program. The program's standard streams are its own.
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long long microseconds(const timeval& time) {
    return static_cast<long long>(time.tv_sec) * 1'000'000 + time.tv_usec;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: cpu_time PROGRAM [ARGS...]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("cpu_time: fork");
        return 2;
    }
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::perror("cpu_time: exec");
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) {
    }
    const auto wall = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    std::printf("%lld %lld %ld %lld\n", microseconds(usage.ru_utime), microseconds(usage.ru_stime),
                usage.ru_maxrss, static_cast<long long>(wall.count()));
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
