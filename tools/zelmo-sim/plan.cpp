/*
 * Turns the text of a plan into a list of actions, in file order. parsePlan cuts the text into
 * lines, tokens splits a line into words without its comment, and parseAction checks the words and
 * fills one action. The first bad line ends the work with its number and a reason. No map is known
 * here, so whether a tile exists or is free is not judged.
 */
#include "plan.hpp"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace zelmosim {

namespace {

bool isBlank(char c)
{
    // The carriage return is included so that lines ending in CR LF parse the same; the newline is
    // missing because parsePlan has already split on it.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::vector<std::string> tokens(const std::string& line)
{
    std::vector<std::string> found;
    std::size_t i = 0;
    while (i < line.size() && line[i] != '#') {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        // A '#' ends a word even without a space before it: "sell 4 7#corner" yields sell, 4 and
        // 7.
        while (i < line.size() && !isBlank(line[i]) && line[i] != '#') {
            ++i;
        }
        found.push_back(line.substr(start, i - start));
    }
    return found;
}

// Digits only, no sign, at most the largest int.
bool parseWhole(const std::string& text, int& value)
{
    if (text.empty()) {
        return false;
    }
    long long result = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        result = result * 10 + (c - '0');
        // Tested after every digit, so result is never above the largest int before the next
        // multiplication and long long has ample room. A failure leaves value untouched.
        if (result > std::numeric_limits<int>::max()) {
            return false;
        }
    }
    value = static_cast<int>(result);
    return true;
}

bool parseAction(const std::vector<std::string>& fields, PlanAction& action, std::string& reason)
{
    if (fields.size() < 2) {
        reason = "expected WAVE build KIND X Y, WAVE upgrade X Y or WAVE sell X Y";
        return false;
    }
    if (!parseWhole(fields[0], action.wave) || action.wave < 1) {
        reason = "wave '" + fields[0] + "' is not a whole number of at least 1";
        return false;
    }
    const std::string& verb = fields[1];
    // Index of the first word that names the tile: 2 for upgrade and sell, 3 for build, which has
    // KIND in between. The exact word counts required below guarantee that fields[first + 1]
    // exists.
    std::size_t first = 2;
    if (verb == "build") {
        action.verb = PlanAction::Verb::Build;
        if (fields.size() != 5) {
            reason = "build takes KIND X Y or KIND best N";
            return false;
        }
        if (!parseWhole(fields[2], action.kind) || action.kind >= kShopRows) {
            reason = "kind '" + fields[2] + "' is not a shop row from 0 to " + std::to_string(kShopRows - 1);
            return false;
        }
        first = 3;
    } else if (verb == "upgrade" || verb == "sell") {
        action.verb = verb == "upgrade" ? PlanAction::Verb::Upgrade : PlanAction::Verb::Sell;
        if (fields.size() != 4) {
            reason = verb + " takes X Y or built N";
            return false;
        }
    } else {
        reason = "unknown action '" + verb + "' (build, upgrade or sell)";
        return false;
    }
    // "best N" and "built N" name a tile without naming the map's coordinates.
    const char* const byRank = action.verb == PlanAction::Verb::Build ? "best" : "built";
    if (fields[first] == byRank) {
        // "3 build 1 best 2" sets best to 2 and "4 sell built 1" sets built to 1; x and y are not
        // filled in here. The word has to suit the verb: "sell best 1" falls through and fails as
        // an x coordinate.
        int& rank = action.verb == PlanAction::Verb::Build ? action.best : action.built;
        if (!parseWhole(fields[first + 1], rank) || rank < 1) {
            reason = std::string(byRank) + " '" + fields[first + 1] + "' is not a whole number of at least 1";
            return false;
        }
        return true;
    }
    if (!parseWhole(fields[first], action.x)) {
        reason = "x '" + fields[first] + "' is not a tile coordinate (a whole number from 0)";
        return false;
    }
    if (!parseWhole(fields[first + 1], action.y)) {
        reason = "y '" + fields[first + 1] + "' is not a tile coordinate (a whole number from 0)";
        return false;
    }
    return true;
}

}  // namespace

// Appends to actions, and on failure leaves there those read before the bad line, so the caller
// should use the list only when the result is true.
bool parsePlan(const std::string& text, std::vector<PlanAction>& actions, PlanError& error)
{
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        // Counted before blank and comment lines are skipped, so that the number matches what an
        // editor shows.
        ++lineNumber;
        const std::vector<std::string> fields = tokens(text.substr(start, end - start));
        // For a last line without a newline this goes one past the size, which ends the loop.
        start = end + 1;
        if (fields.empty()) {
            continue;
        }
        PlanAction action;
        if (!parseAction(fields, action, error.reason)) {
            error.line = lineNumber;
            return false;
        }
        actions.push_back(action);
    }
    return true;
}

const char* verbName(PlanAction::Verb verb)
{
    switch (verb) {
    case PlanAction::Verb::Build:
        return "build";
    case PlanAction::Verb::Upgrade:
        return "upgrade";
    case PlanAction::Verb::Sell:
        return "sell";
    // parseAction never sets this verb; it has no word in a plan and yields an empty name.
    case PlanAction::Verb::Unresolved:
        break;
    }
    return "";
}

}  // namespace zelmosim
