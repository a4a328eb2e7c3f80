/*
 * Parses a script text into steps, each bound to one link. LoadFile hands the whole file to Parse,
 * which runs ParseLine on each line and then CheckLoops on the result; StepsOf gives a link its
 * own steps in script order. A failure leaves no steps and a message in m_error, with the line
 * number when a line is at fault.
 */
#include "tools/standin/StandinScript.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseNumber(const std::string& text, uint32_t limit, uint32_t* value)
{
    // strtoull accepts a sign and would turn "-1" into a huge value, so signs are refused first.
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return false;
    errno = 0;
    char* end = nullptr;
    // Base 0 reads "0x10" as 16 and "010" as 8; "08" stops at the 8 and is refused below because
    // text is left over.
    const unsigned long long parsed = std::strtoull(text.c_str(), &end, 0);
    if (errno != 0 || !end || *end != '\0' || parsed > limit)
        return false;
    *value = uint32_t(parsed);
    return true;
}

struct CommandName
{
    const char* name;
    StandinStepKind kind;
};

const CommandName kCommands[] = {
    { "send", kStepSend },
    { "packet", kStepPacket },
    { "plain", kStepPlain },
    { "split", kStepSplit },
    { "bad-checksum", kStepBadChecksum },
    { "bad-sequence", kStepBadSequence },
    { "bad-length", kStepBadLength },
    { "sleep", kStepSleep },
    { "wait-for", kStepWaitFor },
    { "close", kStepClose },
    { "hold", kStepHold },
    { "loop", kStepLoop },
    { "wait-file", kStepWaitFile },
};

}  // namespace

bool ParseMessageTypeText(const std::string& text, MessageType* type)
{
    // Known names win; other text must be a number up to 0xFFFF.
    if (FindMessageTypeByName(text.c_str(), type))
        return true;
    uint32_t value = 0;
    if (!ParseNumber(text, 0xFFFF, &value))
        return false;
    *type = MessageType(value);
    return true;
}

bool ParseHexBytes(const std::string& text, std::vector<uint8_t>* out)
{
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        // Digits pair up within a token, not across spaces: "0a1B 05" gives 10, 27 and 5, while
        // "0a1 b" fails. Bytes are appended to *out, and those read before a failure stay there.
        if (token.size() % 2 != 0)
            return false;
        for (size_t i = 0; i < token.size(); i += 2) {
            const int high = HexDigit(token[i]);
            const int low = HexDigit(token[i + 1]);
            if (high < 0 || low < 0)
                return false;
            out->push_back(uint8_t(high * 16 + low));
        }
    }
    return true;
}

bool CStandinScript::LoadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // Drops the steps of an earlier load, so a failed one cannot leave an old script in place.
        m_steps.clear();
        m_error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str());
}

bool CStandinScript::Parse(const std::string& text)
{
    m_steps.clear();
    m_error.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counts blank and comment lines too, so the numbers in messages match the file.
        ++number;
        // A '#' starts a comment anywhere in the line, so no operand, not even a file path, can
        // contain one.
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        if (!ParseLine(line, number)) {
            m_steps.clear();
            return false;
        }
    }
    if (!CheckLoops()) {
        m_steps.clear();
        return false;
    }
    return true;
}

// Makes sure that a link's repeated steps contain something that waits. Each link is checked by
// itself, since a sleep on one link says nothing about another. For example, "field loop" followed
// only by a send or "field sleep 0" is refused, while "field sleep 100" after the loop passes.
bool CStandinScript::CheckLoops()
{
    for (StandinLink link : { kLinkField, kLinkIm, kLinkPre }) {
        const std::vector<StandinStep> steps = StepsOf(link);
        // The list size stands for "no loop"; with several loops the last one counts.
        size_t mark = steps.size();
        for (size_t i = 0; i < steps.size(); ++i) {
            if (steps[i].kind == kStepLoop)
                mark = i;
        }
        if (mark == steps.size())
            continue;
        bool waits = false;
        for (size_t i = mark + 1; i < steps.size(); ++i) {
            // Only these two kinds count as waiting; a hold or a wait-file after the loop does not
            // satisfy the check.
            if ((steps[i].kind == kStepSleep && steps[i].number > 0) || steps[i].kind == kStepWaitFor)
                waits = true;
        }
        if (!waits) {
            m_error = "line " + std::to_string(steps[mark].line) +
                      ": the steps after a loop must hold a sleep or a wait-for";
            return false;
        }
    }
    return true;
}

// Reads one line as link, command, operands and then hex bytes, where the command takes them. The
// step is stored only after every check has passed.
bool CStandinScript::ParseLine(const std::string& line, int number)
{
    std::istringstream in(line);
    std::string linkText, command;
    if (!(in >> linkText))
        return true;   // blank line
    const std::string where = "line " + std::to_string(number) + ": ";
    StandinStep step;
    step.line = number;
    if (!ParseStandinLink(linkText.c_str(), &step.link)) {
        m_error = where + "unknown link '" + linkText + "'";
        return false;
    }
    if (!(in >> command)) {
        m_error = where + "missing command";
        return false;
    }
    bool known = false;
    for (const CommandName& entry : kCommands) {
        // The match is exact, so commands are case-sensitive.
        if (command == entry.name) {
            step.kind = entry.kind;
            known = true;
        }
    }
    if (!known) {
        m_error = where + "unknown command '" + command + "'";
        return false;
    }
    std::string first;
    switch (step.kind) {
    case kStepSend:
    case kStepWaitFor:
        if (!(in >> first) || !ParseMessageTypeText(first, &step.type)) {
            m_error = where + "expected a message type";
            return false;
        }
        break;
    case kStepHold:
        // Both operands pass through the same string: the type is parsed before the milliseconds
        // overwrite it.
        if (!(in >> first) || !ParseMessageTypeText(first, &step.type) ||
            !(in >> first) || !ParseNumber(first, 60000, &step.number)) {
            m_error = where + "expected a message type and milliseconds";
            return false;
        }
        break;
    case kStepWaitFile:
        // The path ends at the first whitespace, so it cannot contain spaces.
        if (!(in >> step.path)) {
            m_error = where + "expected a file path";
            return false;
        }
        break;
    case kStepSleep:
    case kStepSplit:
        // "sleep 0" is accepted but "split 0" is not; both stop at 60000.
        if (!(in >> first) || !ParseNumber(first, 60000, &step.number) ||
            (step.kind == kStepSplit && step.number == 0)) {
            m_error = where + "expected a positive number";
            return false;
        }
        break;
    default:
        break;
    }
    std::string rest;
    // Takes what the operands left over, which is either the payload or must be blank.
    std::getline(in, rest);
    // Lists the kinds without a payload, so a newly added kind takes bytes, and must have some,
    // unless it is named here.
    const bool takesBytes = step.kind != kStepSleep && step.kind != kStepWaitFor &&
                            step.kind != kStepClose && step.kind != kStepBadLength &&
                            step.kind != kStepHold && step.kind != kStepWaitFile &&
                            step.kind != kStepLoop;
    if (!takesBytes) {
        if (rest.find_first_not_of(" \t\r") != std::string::npos) {
            m_error = where + "unexpected text after the command";
            return false;
        }
    } else if (!ParseHexBytes(rest, &step.bytes)) {
        m_error = where + "bad hex bytes";
        return false;
    }
    // Payloads must fit one packet; a send adds the 2-byte type to its body.
    const size_t limit = step.kind == kStepSend ? 1490 : 1492;
    // A send may have an empty body, since its type alone makes a message; the other payload kinds
    // need at least one byte.
    if (step.bytes.size() > limit ||
        (takesBytes && step.kind != kStepSend && step.bytes.empty())) {
        m_error = where + "payload must hold 1 to 1492 bytes";
        return false;
    }
    m_steps.push_back(step);
    return true;
}

std::vector<StandinStep> CStandinScript::StepsOf(StandinLink link) const
{
    std::vector<StandinStep> out;
    // Copies the matching steps in order, so positions in the result, as CheckLoops uses them,
    // count only this link's steps.
    for (const StandinStep& step : m_steps) {
        if (step.link == link)
            out.push_back(step);
    }
    return out;
}
