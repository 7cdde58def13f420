/*
 * Checks how a command line becomes options, operands and an exit status. Parsed sets up a parser
 * for a made-up tool, runs it once and keeps the result and both output streams for the tests to
 * inspect. When parse() returns true the program goes on, with status 0 and nothing printed. When
 * it returns false the program is to end: with status 0 after help or version on the output
 * stream, or with status 2 after a message and the help on the error stream.
 */
#include "vek/common/optionparser.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using vek::cmn::OptionParser;

namespace {

const char* const kHelp = "usage: tool [--plan FILE] [--waves N] [--force] [--warp] [OPERAND...]\n";

// A parser of a tool with two options that take a value and two flags.
struct Parsed
{
    // The flag beside each name says whether the option takes a value. --help and --version are
    // not listed, yet the parser knows them. "waves" and "warp" share their first two letters,
    // which makes --wa ambiguous.
    OptionParser parser{
        "tool", "1.2", kHelp, {{"plan", true}, {"waves", true}, {"force", false}, {"warp", false}}};
    bool goesOn = false;
    std::ostringstream out;
    std::ostringstream err;

    explicit Parsed(std::vector<std::string> args)
    {
        // argv[0] is the program name, so the arguments proper start at index 1. It is inserted
        // before the pointers are collected, as the insertion would invalidate them.
        args.insert(args.begin(), "tool");
        std::vector<const char*> argv;
        for (const std::string& arg : args) {
            argv.push_back(arg.c_str());
        }
        // The pointers in argv end with this constructor, while the tests query values and
        // operands later, so the parser must not depend on them after parse().
        goesOn = parser.parse(static_cast<int>(argv.size()), argv.data(), out, err);
    }
};

}  // namespace

TEST(OptionParser, ValuesFlagsAndOperandsInAnyOrder)
{
    // "--plan=a=b.plan" splits at the first '=', leaving "a=b.plan" as the value. Operands keep
    // their order even with options between them, and after "--" even --help is a plain operand.
    const struct
    {
        std::vector<std::string> args;
        std::string plan;  // "-" when not given
        std::string waves;
        bool force;
        std::vector<std::string> operands;
    } cases[] = {
        {{}, "-", "-", false, {}},
        {{"--plan", "a.plan", "--waves=3"}, "a.plan", "3", false, {}},
        {{"--plan=a=b.plan"}, "a=b.plan", "-", false, {}},
        {{"one", "--force", "two", "--waves", "7"}, "-", "7", true, {"one", "two"}},
        // A value may look like an option; the last of a repeated option counts.
        {{"--waves", "-3", "--waves", "4"}, "-", "4", false, {}},
        {{"--waves", "--force"}, "-", "--force", false, {}},
        // Unique abbreviations, a lone "-" and everything after "--" are what getopt_long makes of them.
        {{"--pl", "p", "--fo"}, "p", "-", true, {}},
        {{"-", "x"}, "-", "-", false, {"-", "x"}},
        {{"a", "--", "--force", "--help"}, "-", "-", false, {"a", "--force", "--help"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Parsed p(c.args);
        ASSERT_TRUE(p.goesOn) << p.err.str();
        EXPECT_EQ(p.parser.exitStatus(), 0);
        // The second argument comes back when the option was not given, which is how "-" in the
        // table stands for absent.
        EXPECT_EQ(p.parser.value("plan", "-"), c.plan);
        EXPECT_EQ(p.parser.value("waves", "-"), c.waves);
        EXPECT_EQ(p.parser.has("force"), c.force);
        EXPECT_EQ(p.parser.operands(), c.operands);
        EXPECT_EQ(p.out.str() + p.err.str(), "");
    }
}

TEST(OptionParser, UsageErrorsNameTheProblemAndShowTheHelp)
{
    // "--forced" is unknown because an abbreviation may be shorter than the option's name, not
    // longer. "--p" fits --plan alone, so the message gives the full name, whereas "--wa" fits
    // both --waves and --warp.
    const struct
    {
        std::vector<std::string> args;
        std::string problem;
    } cases[] = {
        {{"--speed", "3"}, "unknown option '--speed'"},
        {{"--speed=3"}, "unknown option '--speed'"},
        {{"--forced"}, "unknown option '--forced'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--waves"}, "--waves needs a value"},
        {{"--waves="}, "--waves needs a value"},
        {{"--plan", ""}, "--plan needs a value"},
        {{"--force=yes"}, "--force takes no value"},
        {{"--version=2"}, "--version takes no value"},
        {{"--ver", "--"}, ""},  // an abbreviation of --version: not an error
        {{"--p"}, "--plan needs a value"},
        {{"--wa", "3"}, "ambiguous option '--wa'"},
        // The first problem is the one reported.
        {{"--bad", "--waves"}, "unknown option '--bad'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Parsed p(c.args);
        EXPECT_FALSE(p.goesOn);
        // An empty problem marks the abbreviated --version: the program still ends, but with
        // status 0.
        if (c.problem.empty()) {
            EXPECT_EQ(p.parser.exitStatus(), 0);
            continue;
        }
        EXPECT_EQ(p.parser.exitStatus(), 2);
        // Compares the whole stream, so a second message for a later problem would fail the test.
        EXPECT_EQ(p.err.str(), "tool: " + c.problem + "\n" + kHelp);
        EXPECT_EQ(p.out.str(), "");
    }
}

TEST(OptionParser, HelpAndVersionWinOverEverythingElse)
{
    // --help wins even after an unknown option or after --version, and --version wins over an
    // option that lacks its value. The parser therefore cannot settle on an error before it has
    // looked at the rest of the line.
    const struct
    {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"--help"}, kHelp},
        {{"--waves", "0", "--help"}, kHelp},
        {{"--unknown", "operand", "--help"}, kHelp},
        {{"--version"}, "tool (Zelmo) 1.2\n"},
        {{"--version", "--waves"}, "tool (Zelmo) 1.2\n"},
        {{"--version", "--help"}, kHelp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Parsed p(c.args);
        EXPECT_FALSE(p.goesOn);
        EXPECT_EQ(p.parser.exitStatus(), 0);
        EXPECT_EQ(p.out.str(), c.out);
        EXPECT_EQ(p.err.str(), "");
    }
}

TEST(OptionParser, EachParseStartsAfresh)
{
    Parsed first({"--force", "a", "--waves", "2"});
    ASSERT_TRUE(first.goesOn);
    // The same parser on a second line forgets the first one's options and operands.
    const char* const argv[] = {"tool", "b"};
    std::ostringstream out, err;
    ASSERT_TRUE(first.parser.parse(2, argv, out, err));
    EXPECT_FALSE(first.parser.has("force"));
    EXPECT_FALSE(first.parser.has("waves"));
    EXPECT_EQ(first.parser.operands(), std::vector<std::string>{"b"});
    // A new parser after a scan that stopped half way through a word of short options.
    Parsed stopped({"-xy", "--waves"});
    EXPECT_FALSE(stopped.goesOn);
    Parsed after({"--plan", "p"});
    ASSERT_TRUE(after.goesOn) << after.err.str();
    EXPECT_EQ(after.parser.value("plan"), "p");
}

TEST(OptionParser, ProgramsReportTheirOwnUsageErrorsAlike)
{
    // The parser does not look at what a value means, so "x" passes here and the program has to
    // reject it.
    Parsed p({"--waves", "x"});
    ASSERT_TRUE(p.goesOn);
    std::ostringstream err;
    // Returns the status to exit with, and writes the message and help in the same form as the
    // parser's own errors.
    EXPECT_EQ(p.parser.usageError("--waves needs a number, not 'x'", err), 2);
    EXPECT_EQ(err.str(), std::string("tool: --waves needs a number, not 'x'\n") + kHelp);
}
