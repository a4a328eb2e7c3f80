#pragma once
// Reading the stand-in's log in the own craft's client tests: the bodies of the messages
// the client sent, as bytes, and little-endian fields out of them.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// The bodies of one logged type, in order: the hex after ": " on "<- NAME (" lines.
inline std::vector<std::vector<uint8_t>> LoggedBodies(const std::string& log, const std::string& name)
{
    std::vector<std::vector<uint8_t>> bodies;
    std::istringstream lines(log);
    std::string line;
    const std::string needle = "<- " + name + " (";
    while (std::getline(lines, line)) {
        if (line.find(needle) == std::string::npos)
            continue;
        const size_t colon = line.find(": ");
        std::vector<uint8_t> body;
        for (size_t i = colon == std::string::npos ? line.size() : colon + 2; i + 1 < line.size(); i += 2)
            body.push_back(uint8_t(std::stoi(line.substr(i, 2), nullptr, 16)));
        bodies.push_back(body);
    }
    return bodies;
}

inline int16_t I16(const std::vector<uint8_t>& b, size_t at) { return int16_t(uint16_t(b[at] | (b[at + 1] << 8))); }
