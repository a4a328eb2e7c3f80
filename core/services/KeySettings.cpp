/*
 * Parses name = value text into a map and hands values out as text or as bytes decoded from
 * hexadecimal. LoadFile reads the whole file and passes it to LoadText, which replaces the map;
 * the getters only look names up in it. A getter that returns false leaves the caller's output as
 * it was.
 */
#include "core/services/KeySettings.h"

#include <fstream>
#include <sstream>

const char* const CKeySettings::kFileName = "keys.ini";

namespace {

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

bool CKeySettings::LoadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        m_values.clear();
        m_error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadText(text.str());
}

bool CKeySettings::LoadText(const std::string& text)
{
    m_values.clear();
    m_error.clear();
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    std::string pendingName, pendingValue;
    bool continuing = false;
    while (std::getline(in, line)) {
        ++lineNo;
        std::string t = Trim(line);
        std::string valuePart;
        // A continuation line is taken whole: a leading '#' or an '=' is part of the value here,
        // and a blank line adds nothing and ends the value.
        if (continuing) {
            valuePart = t;
        } else {
            if (t.empty() || t[0] == '#')
                continue;
            size_t eq = t.find('=');
            if (eq == std::string::npos || Trim(t.substr(0, eq)).empty()) {
                m_values.clear();
                m_error = "line " + std::to_string(lineNo) + ": expected name = value";
                return false;
            }
            pendingName = Trim(t.substr(0, eq));
            pendingValue.clear();
            valuePart = Trim(t.substr(eq + 1));
        }
        // With "a = 01 \" followed by "02", the first pass keeps "01" and the second appends a
        // blank and "02", storing "01 02".
        continuing = !valuePart.empty() && valuePart.back() == '\\';
        if (continuing)
            valuePart = Trim(valuePart.substr(0, valuePart.size() - 1));
        if (!pendingValue.empty() && !valuePart.empty())
            pendingValue += ' ';
        pendingValue += valuePart;
        // Stored only once the value is complete; a name that appears again replaces its earlier
        // value.
        if (!continuing)
            m_values[pendingName] = pendingValue;
    }
    // The text ended right after a backslash, so what was gathered so far is stored as the value.
    if (continuing)
        m_values[pendingName] = pendingValue;
    return true;
}

bool CKeySettings::Has(const std::string& name) const
{
    return m_values.count(name) != 0;
}

bool CKeySettings::GetText(const std::string& name, std::string* out) const
{
    auto it = m_values.find(name);
    if (it == m_values.end())
        return false;
    *out = it->second;
    return true;
}

bool CKeySettings::GetBytes(const std::string& name, std::vector<uint8_t>* out) const
{
    auto it = m_values.find(name);
    if (it == m_values.end())
        return false;
    std::vector<uint8_t> bytes;
    // Holds the first digit of a pair, or -1 between pairs. Blanks do not reset it, so "1 F" gives
    // the single byte 1 * 16 + 15 = 31.
    int high = -1;
    for (char c : it->second) {
        if (c == ' ' || c == '\t')
            continue;
        int d = HexDigit(c);
        if (d < 0)
            return false;
        if (high < 0) {
            high = d;
        } else {
            bytes.push_back(static_cast<uint8_t>(high * 16 + d));
            high = -1;
        }
    }
    // An odd number of digits leaves half a byte over and fails; an empty value succeeds with no
    // bytes.
    if (high >= 0)
        return false;
    *out = std::move(bytes);
    return true;
}

bool CKeySettings::GetBytes(const std::string& name, size_t length, std::vector<uint8_t>* out) const
{
    std::vector<uint8_t> bytes;
    if (!GetBytes(name, &bytes) || bytes.size() != length)
        return false;
    *out = std::move(bytes);
    return true;
}

CKeySettings& CKeySettings::Global()
{
    static CKeySettings settings;
    return settings;
}
