#pragma once

#include "support/archivefiles.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace zelmo::test {

// What a command-line tool did: its exit status (-1 when it did not exit normally) and both
// streams.
struct Outcome
{
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program with the arguments in workDir, capturing its streams in files under outputs.
inline Outcome runTool(const std::string& program, std::vector<std::string> args, const std::string& workDir,
                       const TempDir& outputs)
{
    const std::string outPath = outputs / "out.txt";
    const std::string errPath = outputs / "err.txt";
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(workDir.c_str()) != 0) {
            _exit(126);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    Outcome result;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

}  // namespace zelmo::test
