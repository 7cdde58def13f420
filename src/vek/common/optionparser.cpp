#include "vek/common/optionparser.hpp"

#include <getopt.h>

#include <iostream>

namespace vek::cmn {

namespace {

// getopt_long reports an option by this value plus its index, clear of every character and
// of the 1 it returns for an operand.
const int kFirstOptionCode = 256;
const char* const kHelp = "help";
const char* const kVersion = "version";

}  // namespace

int OptionParser::matches(const std::string& word) const
{
    if (word.size() < 3 || word.compare(0, 2, "--") != 0) {
        return 0;
    }
    int count = 0;
    for (const Option& option : m_options) {
        count += option.name.compare(0, word.size() - 2, word, 2, std::string::npos) == 0 ? 1 : 0;
    }
    return count;
}

OptionParser::OptionParser(std::string program, std::string version, std::string helpText,
                           std::vector<Option> options)
    : m_program(std::move(program)), m_version(std::move(version)), m_helpText(std::move(helpText)),
      m_options(std::move(options))
{
    m_options.push_back({kHelp, false});
    m_options.push_back({kVersion, false});
}

bool OptionParser::parse(int argc, const char* const* argv)
{
    return parse(argc, argv, std::cout, std::cerr);
}

bool OptionParser::parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    m_given.clear();
    m_operands.clear();

    std::vector<option> table;
    for (std::size_t i = 0; i < m_options.size(); ++i) {
        table.push_back({m_options[i].name.c_str(), m_options[i].takesValue ? required_argument : no_argument,
                         nullptr, kFirstOptionCode + static_cast<int>(i)});
    }
    table.push_back({nullptr, 0, nullptr, 0});

    // getopt_long reorders the vector it is given; the caller's stays as it is.
    std::vector<std::string> words(argv, argv + argc);
    std::vector<char*> args;
    for (std::string& word : words) {
        args.push_back(&word[0]);
    }
    args.push_back(nullptr);

    // "-": operands come back in order as code 1 (even when POSIXLY_CORRECT is set);
    // ":": no messages of getopt's own, and a missing value is told apart from an unknown option.
    const char* const shortOptions = "-:";
    std::string problem;
    optind = 0;  // starts a fresh scan in glibc and in MinGW's getopt alike
    for (;;) {
        const int code = getopt_long(argc, args.data(), shortOptions, table.data(), nullptr);
        if (code == -1) {
            break;
        }
        if (code == 1) {
            m_operands.push_back(optarg);
            continue;
        }
        const int index = code - kFirstOptionCode;
        if (index >= 0 && index < static_cast<int>(m_options.size())) {
            const Option& option = m_options[static_cast<std::size_t>(index)];
            const std::string value = option.takesValue ? optarg : "";
            if (option.takesValue && value.empty() && problem.empty()) {
                problem = "--" + option.name + " needs a value";
            }
            m_given.emplace_back(option.name, value);
            continue;
        }
        if (!problem.empty()) {
            continue;
        }
        // An error: optopt names the option when it is one of ours (a missing value, or a value
        // given to a flag with "="); 0 for an unknown or ambiguous long option, whose word was
        // the last one read; otherwise the unknown short option's letter.
        const int known = optopt - kFirstOptionCode;
        if (known >= 0 && known < static_cast<int>(m_options.size())) {
            const Option& option = m_options[static_cast<std::size_t>(known)];
            problem = "--" + option.name + (option.takesValue ? " needs a value" : " takes no value");
        } else if (optopt == 0 && optind > 0 && optind <= argc) {
            const std::string word = args[static_cast<std::size_t>(optind - 1)];
            const std::string name = word.substr(0, word.find('='));
            problem = (matches(name) > 1 ? "ambiguous option '" : "unknown option '") + name + "'";
        } else {
            problem = std::string("unknown option '-") + static_cast<char>(optopt) + "'";
        }
    }
    for (int i = optind; i > 0 && i < argc; ++i) {
        m_operands.push_back(args[static_cast<std::size_t>(i)]);
    }

    if (has(kHelp)) {
        out << m_helpText;
        m_exitStatus = 0;
        return false;
    }
    if (has(kVersion)) {
        out << m_program << " (Zelmo) " << m_version << "\n";
        m_exitStatus = 0;
        return false;
    }
    if (!problem.empty()) {
        m_exitStatus = usageError(problem, err);
        return false;
    }
    m_exitStatus = 0;
    return true;
}

bool OptionParser::has(const std::string& name) const
{
    for (const auto& given : m_given) {
        if (given.first == name) {
            return true;
        }
    }
    return false;
}

std::string OptionParser::value(const std::string& name, const std::string& fallback) const
{
    for (auto given = m_given.rbegin(); given != m_given.rend(); ++given) {
        if (given->first == name) {
            return given->second;
        }
    }
    return fallback;
}

int OptionParser::usageError(const std::string& problem) const
{
    return usageError(problem, std::cerr);
}

int OptionParser::usageError(const std::string& problem, std::ostream& err) const
{
    err << m_program << ": " << problem << "\n" << m_helpText;
    err.flush();
    return kUsageStatus;
}

}  // namespace vek::cmn
