#pragma once

#include "support/archivefiles.hpp"
#include "vek/common/logger.hpp"
#include "vek/common/loggersettings.hpp"
#include "vek/core/date.hpp"
#include "vek/core/weaksingleton.hpp"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace zelmo::test {

inline std::vector<std::string> readLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Points the logger at a temporary directory with a fixed clock and a silent console, so the
// lines a test causes can be read back from the log file once the logger has finished.
class LogCapture
{
public:
    static constexpr std::time_t kSecond = 1502807412;  // names the log file

    LogCapture() : m_settings(vek::core::acquire)
    {
        m_settings->setLogDirectory(m_dir.path().string());
        m_settings->setClock([] { return kSecond; });
        m_settings->setConsole([](const std::string&) {});
        m_logger = Logger::Ptr(vek::core::acquire);
    }

    static std::string stem() { return vek::core::Date(kSecond).toString("vek_%y%m%d_%H%M%S"); }

    vek::cmn::Logger& logger() { return m_logger.get(); }
    vek::cmn::LoggerSettings& settings() { return m_settings.get(); }
    const TempDir& dir() const { return m_dir; }

    // Releases this capture's logger handle and returns the lines of the log file. Every other
    // holder of the logger must be gone by then, or the file is not complete yet.
    std::vector<std::string> finish()
    {
        m_logger.reset();
        const std::vector<std::string> lines = readLines(m_dir / (stem() + ".log"));
        if (lines.empty() || lines.back() != "Logging thread finished.") {
            ADD_FAILURE() << "the logger is still held elsewhere or wrote no file";
        }
        return lines;
    }

    // The same lines as texts without the thread prefix, leaving out the logger's own lines.
    std::vector<std::string> finishTexts()
    {
        std::vector<std::string> result;
        for (const std::string& line : finish()) {
            const std::size_t colon = line.find(": ");
            if (line.rfind("THR ", 0) != 0 || colon == std::string::npos) {
                continue;
            }
            std::string text = line.substr(colon + 2);
            if (text != "Logging started.") {
                result.push_back(text);
            }
        }
        return result;
    }

private:
    using Logger = vek::core::WeakSingleton<vek::cmn::Logger>;

    TempDir m_dir;
    vek::core::WeakSingleton<vek::cmn::LoggerSettings>::Ptr m_settings;
    Logger::Ptr m_logger;
};

}  // namespace zelmo::test
