#pragma once

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace vek::cmn {

// Reads a program's command line with the C library's getopt_long: long options only, each
// given as --name, --name=value or --name value, in any order among the operands; "--" ends
// the options. --help and --version are always known: either of them, anywhere on the line,
// prints its text to standard output and ends the program with status 0, even beside errors.
// Any other problem prints "PROGRAM: problem" and the help text to standard error and ends it
// with status 2. getopt_long keeps its state in globals, so parse one line at a time.
class OptionParser
{
public:
    struct Option
    {
        std::string name;         // without the leading "--"
        bool takesValue = false;  // a value may not be empty
    };

    // helpText is printed as it is for --help and after a usage error; --version prints
    // "PROGRAM (Zelmo) VERSION".
    OptionParser(std::string program, std::string version, std::string helpText, std::vector<Option> options);

    // True when the program goes on; false when it ends now with exitStatus(). The streams
    // default to standard output and standard error.
    bool parse(int argc, const char* const* argv);
    bool parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
    int exitStatus() const { return m_exitStatus; }

    bool has(const std::string& name) const;
    // The value given last, or fallback when the option was not given.
    std::string value(const std::string& name, const std::string& fallback = "") const;
    const std::vector<std::string>& operands() const { return m_operands; }

    // Reports a problem the program finds in what was parsed (a value out of range, operands
    // that do not fit) the way parse() reports its own; returns the usage status, 2.
    int usageError(const std::string& problem) const;
    int usageError(const std::string& problem, std::ostream& err) const;

    static const int kUsageStatus = 2;

private:
    // How many options a word "--prefix" could abbreviate.
    int matches(const std::string& word) const;

    std::string m_program;
    std::string m_version;
    std::string m_helpText;
    std::vector<Option> m_options;
    // Name and value of every option given, in order (the value empty for a flag).
    std::vector<std::pair<std::string, std::string>> m_given;
    std::vector<std::string> m_operands;
    int m_exitStatus = 0;
};

}  // namespace vek::cmn
