#pragma once

#include "support/archivefiles.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <winerror.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#ifdef _WIN32
    // The child inherits the standard streams and the working folder, so both are switched
    // around the call; the C runtime joins the arguments into one command line, so any with a
    // space is quoted.
    std::vector<std::string> quoted;
    quoted.push_back(program);
    for (const std::string& arg : args) {
        quoted.push_back(arg.find_first_of(" \t") == std::string::npos ? arg : "\"" + arg + "\"");
    }
    std::vector<const char*> argv;
    for (const std::string& arg : quoted) {
        argv.push_back(arg.c_str());
    }
    argv.push_back(nullptr);
    Outcome result;
    std::string problem;  // reported once the test's own streams are back
    int wineStartRetries = 0;
    const int out = _open(outPath.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    const int err = _open(errPath.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    char* previousDir = _getcwd(nullptr, 0);
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedOut = _dup(1);
    const int savedErr = _dup(2);
    if (out >= 0 && err >= 0 && previousDir && _dup2(out, 1) == 0 && _dup2(err, 2) == 0 &&
        _chdir(workDir.c_str()) == 0) {
        // -1 with errno set: the child was never started. Any other negative value is the
        // child's own exit code, such as an exception's NTSTATUS when it crashed.
        //
        // Under Wine, a new process that ends before it has finished starting (before any of
        // its own code runs) makes CreateProcess fail with ERROR_INTERNAL_ERROR: Wine's
        // NtCreateUserProcess turns a start that did not succeed, with no exit code, into
        // STATUS_INTERNAL_ERROR, and the C runtime reports it as errno EINVAL. It happens now
        // and then on a loaded machine. That failure alone, and nothing the child did, is
        // retried, at most kWineStartAttempts starts in all, and the retries are printed.
        constexpr int kWineStartAttempts = 3;
        intptr_t status = -1;
        int spawnErrno = 0;
        unsigned long spawnDosErrno = 0;
        for (int attempt = 1; attempt <= kWineStartAttempts; ++attempt) {
            errno = 0;
            _doserrno = 0;
            status = _spawnv(_P_WAIT, program.c_str(), argv.data());
            spawnErrno = errno;
            spawnDosErrno = _doserrno;
            const bool wineStartFailed =
                status == -1 && spawnErrno == EINVAL && spawnDosErrno == ERROR_INTERNAL_ERROR;
            if (!wineStartFailed || attempt == kWineStartAttempts) {
                break;
            }
            ++wineStartRetries;
        }
        result.status = status < 0 ? -1 : static_cast<int>(status);
        if (status == -1 && spawnErrno != 0) {
            problem = "cannot start " + program + ": errno " + std::to_string(spawnErrno) + " (" +
                      std::strerror(spawnErrno) + "), _doserrno " + std::to_string(spawnDosErrno);
        } else if (status < 0) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status & 0xFFFFFFFF));
            problem = program + " ended with the exit code " + code;
        }
    } else {
        problem = "cannot prepare the start of " + program + " (its output files or the folder " + workDir +
                  "): errno " + std::to_string(errno) + " (" + std::strerror(errno) + ")";
    }
    if (previousDir) {
        (void)_chdir(previousDir);
        std::free(previousDir);
    }
    _dup2(savedOut, 1);
    _dup2(savedErr, 2);
    _close(savedOut);
    _close(savedErr);
    if (out >= 0) {
        _close(out);
    }
    if (err >= 0) {
        _close(err);
    }
    if (wineStartRetries > 0) {
        std::printf("runTool: %s did not finish starting under Wine (ERROR_INTERNAL_ERROR); started "
                    "again %d time(s)\n",
                    program.c_str(), wineStartRetries);
    }
    if (!problem.empty()) {
        ADD_FAILURE() << problem;
    }
#else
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
#endif
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

}  // namespace zelmo::test
