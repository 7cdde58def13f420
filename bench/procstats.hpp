// CPU time per thread and memory figures of this process, read from /proc.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace procstats {

// utime + stime of one task, in seconds, and its name.
inline double taskCpuSeconds(const std::string& dir, std::string& name)
{
    std::ifstream in(dir + "/stat");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name may itself hold spaces and parentheses, so it runs from the first '(' to the last
    // ')': "7 (a) b) S" gives "a) b".
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(')');
    // A task can end between the directory listing and this read; the text is then empty, the task
    // counts as 0 and name stays as it was.
    if (open == std::string::npos || close == std::string::npos) {
        return 0;
    }
    name = text.substr(open + 1, close - open - 1);
    // Skips the ')' and the space after it, so the first word read is field 3.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0;
    unsigned long long stime = 0;
    // Fields 3 onwards follow the name; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) {
            utime = std::strtoull(field.c_str(), nullptr, 10);
        } else if (i == 15) {
            stime = std::strtoull(field.c_str(), nullptr, 10);
        }
    }
    // Both figures are in clock ticks: 250 ticks at 100 per second make 2.5 s.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct ThreadTimes
{
    double main = 0;
    double update = 0;
    double other = 0;
};

inline ThreadTimes threadTimes()
{
    ThreadTimes times;
    const std::string self = std::to_string(getpid());
    if (DIR* dir = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(dir)) {
            if (e->d_name[0] == '.') {
                continue;
            }
            std::string name;
            const double cpu = taskCpuSeconds(std::string("/proc/self/task/") + e->d_name, name);
            // The main thread's task id equals the process id.
            if (self == e->d_name) {
                times.main += cpu;
            } else if (name.rfind("#CLI# UPDATE", 0) == 0) {
                times.update += cpu;
            } else {
                times.other += cpu;
            }
        }
        closedir(dir);
    }
    return times;
}

// Matches by prefix and returns the first hit, so a field that begins another's name needs its
// colon. atol skips the blanks and stops at the unit: "VmRSS:  1234 kB" gives 1234. An absent
// field gives 0.
inline long statusKib(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::atol(line.c_str() + line.find(':') + 1);
        }
    }
    return 0;
}

}  // namespace procstats
