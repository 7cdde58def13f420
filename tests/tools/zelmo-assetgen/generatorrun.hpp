#pragma once

// Runs the asset generator as the build runs it.

#include <cstdio>
#include <filesystem>
#include <string>
#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace {

// One argument for the shell that runs the generator.
inline std::string shellArg(const std::string& arg)
{
#ifdef _WIN32
    return "\"" + arg + "\"";
#else
    return "'" + arg + "'";
#endif
}

// Exit status of the generator run with the given arguments, its standard output in `out`.
inline int runGenerator(const std::string& args, std::string* out = nullptr)
{
#ifdef _WIN32
    // cmd.exe takes a leading '/' for an option; the program's path uses backslashes. It also
    // drops the outer quotes of a command line that starts with one.
    const std::string program = std::filesystem::path(ZELMO_ASSETGEN).make_preferred().string();
    const std::string cmd = "\"" + shellArg(program) + " " + args + " 2>NUL\"";
    FILE* pipe = _popen(cmd.c_str(), "r");
#else
    const std::string cmd = shellArg(ZELMO_ASSETGEN) + " " + args + " 2>/dev/null";
    FILE* pipe = popen(cmd.c_str(), "r");
#endif
    if (!pipe)
        return -1;
    std::string text;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe))
        text += buf;
#ifdef _WIN32
    const int status = _pclose(pipe);
    if (out)
        *out = text;
    return status;
#else
    const int status = pclose(pipe);
    if (out)
        *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

}  // namespace
