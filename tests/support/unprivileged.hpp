#pragma once

#include <functional>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zelmo::test {

// Runs check where file permissions apply. Run by root, who may write anything, it runs in a
// child process as the user nobody (65534), so a folder without write permission for others
// refuses it; otherwise in this process. The result is check's, or false when the child failed.
inline bool withoutPrivileges(const std::function<bool()>& check)
{
#ifndef _WIN32
    if (geteuid() == 0) {
        const pid_t child = fork();
        if (child == 0) {
            const bool ok = setgid(65534) == 0 && setuid(65534) == 0 && check();
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    }
#endif
    return check();
}

}  // namespace zelmo::test
