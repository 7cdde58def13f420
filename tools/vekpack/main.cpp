// vekpack: creates, changes, lists, extracts and verifies VEKArchive files.

#include "commands.hpp"

#include "vek/common/optionparser.hpp"

#include <string>
#include <vector>

namespace {

// Handed to the option parser as the help text. It repeats rules enforced elsewhere, such as the
// refused names and the exit statuses, so change both together.
const char* const kUsageText =
    "usage: vekpack COMMAND ARCHIVE [ARGUMENTS]\n"
    "\n"
    "  create ARCHIVE [--force]        write a new empty archive; --force replaces an existing file\n"
    "  add ARCHIVE [NAME=]FILE...      add files as members, replacing members of the same name;\n"
    "                                  the member name is FILE with '/' separators unless NAME= is\n"
    "                                  given; a missing archive is created; names extract would\n"
    "                                  refuse (absolute, '..', backslash, empty segment) are refused\n"
    "  remove ARCHIVE NAME...          remove every member of each name\n"
    "  list ARCHIVE                    one line per directory entry: name, size, CRC-32 (tab-separated);\n"
    "                                  control characters of names are shown as \\xHH\n"
    "  extract ARCHIVE DIR [NAME...]   write all members, or the named ones, under DIR\n"
    "  verify ARCHIVE                  check every member against its CRC-32\n"
    "  --help                          show this text\n"
    "  --version                       show the version\n"
    "\n"
    "Options may stand anywhere; put -- before names that begin with '-'.\n"
    "Exit status: 0 success, 1 error, 2 wrong usage.\n";

}  // namespace

// Checks the shape of the command line and passes the work to the vekpack function for the
// command, whose result becomes the exit status. Wrong usage is reported here, before an archive
// is touched.
int main(int argc, char** argv)
{
    vek::cmn::OptionParser options("vekpack", ZELMO_VERSION, kUsageText, {{"force", false}});
    // A false result means there is no command to run; the parser already knows the status to
    // leave with.
    if (!options.parse(argc, argv)) {
        return options.exitStatus();
    }
    const std::vector<std::string>& args = options.operands();
    // The accesses to args[0], args[1] and begin() + 2 below need these two operands. An unknown
    // command without an archive is therefore told that the archive is missing.
    if (args.size() < 2) {
        return options.usageError(args.empty() ? "no command given" : "no archive given");
    }
    const std::string& command = args[0];
    const std::string& archive = args[1];
    const std::vector<std::string> rest(args.begin() + 2, args.end());
    // Tested before the command is looked up, so an unknown command with --force gets this
    // message.
    if (options.has("force") && command != "create") {
        return options.usageError("--force belongs to create only");
    }

    if (command == "create") {
        if (!rest.empty()) {
            return options.usageError("create takes only the archive and --force");
        }
        return vekpack::create(archive, options.has("force"));
    }
    if (command == "add") {
        if (rest.empty()) {
            return options.usageError("add needs at least one FILE");
        }
        std::vector<vekpack::Addition> additions;
        for (const std::string& argument : rest) {
            vekpack::Addition addition;
            std::string problem;
            if (!vekpack::parseAddition(argument, addition, problem)) {
                return options.usageError(problem);
            }
            // Names are compared after parsing, so the arguments 'a\b' and 'a/b' clash: both
            // become the member name 'a/b'. Since add replaces members by name, each name may have
            // only one source in a run.
            for (const vekpack::Addition& earlier : additions) {
                if (earlier.name == addition.name) {
                    return options.usageError("member name '" + addition.name + "' given twice");
                }
            }
            additions.push_back(addition);
        }
        return vekpack::add(archive, additions);
    }
    if (command == "remove") {
        if (rest.empty()) {
            return options.usageError("remove needs at least one NAME");
        }
        return vekpack::remove(archive, rest);
    }
    if (command == "list" || command == "verify") {
        if (!rest.empty()) {
            return options.usageError(command + " takes only the archive");
        }
        // The enclosing test admits just two commands, so anything but list is verify here.
        return command == "list" ? vekpack::list(archive) : vekpack::verify(archive);
    }
    if (command == "extract") {
        if (rest.empty()) {
            return options.usageError("extract needs a target folder");
        }
        // The first operand after the archive is the folder and the others are member names. With
        // none left the vector is empty, which extract takes as all members.
        return vekpack::extract(archive, rest[0], std::vector<std::string>(rest.begin() + 1, rest.end()));
    }
    return options.usageError("unknown command '" + command + "'");
}
