#pragma once
// Runs a reader under a small allocation cap: `work` runs in a forked child whose data segment
// (the heap and private mappings, where every large allocation lands) may grow by at most
// `megabytes` beyond what it holds at the fork. An allocation past the cap fails there
// (std::bad_alloc or a null malloc) instead of taking the machine's memory.
// The result is the child's exit code: `work`'s own value (0..125), 126 when an allocation
// failed by exception, 127 when the child did not end normally, -1 when it did not start.
#include <cstdio>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

// The data segment the process holds now, in bytes (VmData of /proc/self/status).
inline unsigned long long dataSegmentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmData:") {
            unsigned long long kb = 0;
            status >> kb;
            return kb * 1024;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

inline int underMemoryCap(unsigned megabytes, const std::function<int()>& work)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const unsigned long long held = dataSegmentBytes();
        if (held == 0) ::_exit(127);
        const rlimit cap{held + (static_cast<rlim_t>(megabytes) << 20), held + (static_cast<rlim_t>(megabytes) << 20)};
        if (::setrlimit(RLIMIT_DATA, &cap) != 0) ::_exit(127);
        int code = 0;
        try {
            code = work();
        } catch (const std::bad_alloc&) {
            code = 126;
        }
        ::_exit(code);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}

} // namespace testing_support
