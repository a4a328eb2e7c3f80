#pragma once
// The keys and pads of the system (archive passwords, the packet key table, the
// screenshot pad) are not written into code: they live in one settings file in the
// working folder, "keys.ini", read once at start-up by every program of the system.
//
// Format: one "name = value" per line; lines starting with '#' are comments; a value
// ending in a backslash continues on the next line. Names and values are trimmed of
// surrounding blanks. Byte tables are written in hexadecimal (blanks allowed between
// digits). Portable: no Windows header.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CKeySettings
{
public:
    static const char* const kFileName;   // "keys.ini"

    // Replaces the current contents with the file's. False (contents cleared) when the
    // file cannot be read or a line is malformed; error() then tells why.
    bool LoadFile(const std::string& path);
    bool LoadText(const std::string& text);

    bool Has(const std::string& name) const;
    // The value as it stands; false when the name is absent.
    bool GetText(const std::string& name, std::string* out) const;
    // The value decoded from hexadecimal; false when absent or not valid hex.
    bool GetBytes(const std::string& name, std::vector<uint8_t>* out) const;
    // GetBytes that also demands an exact length.
    bool GetBytes(const std::string& name, size_t length, std::vector<uint8_t>* out) const;

    const std::string& error() const { return m_error; }

    // The process-wide settings, loaded by the program's entry from its working folder.
    static CKeySettings& Global();

private:
    std::map<std::string, std::string> m_values;
    std::string m_error;
};
