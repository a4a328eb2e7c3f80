#pragma once
// The command line that the launcher writes for the client: ten space-separated fields
// read in scanf manner with "%s %d %s %d %s %s %d %d %d %d". Portable: no Windows
// header, so the reading of this outside text runs under the sanitizers natively.

// What the entry routine does for an argument count (program name included, as the C
// runtime counts it).
enum class ClientArgCountAction
{
    Refuse,             // any count but 11, 12, 14 and 16: end before anything is built
    EndAfterConstruct,  // 12 (eleven fields): build the application object, then end
    Read,               // 11, 14, 16: read the ten fields, ignore any further ones
};

ClientArgCountAction ClassifyClientArgCount(int argc);

// The ten fields. Text fields are zero-terminated within their buffers.
struct ClientCommandLine
{
    static constexpr int kAddressSize = 16;   // dotted IPv4, up to 15 characters
    static constexpr int kLoginTextSize = 20; // up to 19 characters

    char fieldServerAddress[kAddressSize];
    int fieldServerPort;
    char imServerAddress[kAddressSize];
    int imServerPort;
    char accountName[kLoginTextSize];
    char secondLoginText[kLoginTextSize];  // a credential: never trace or show it
    int launcherValue;                     // stored, not used
    int preferredWidth;
    int preferredHeight;
    int graphicsLevel;
};

constexpr int kClientFieldCount = 10;
constexpr int kClientCommandLineRefused = -1;

// Reads the fields of `text` (the command line after the program name) into `fields`,
// which holds the defaults on entry. Reading stops at the first field that does not
// match its conversion; that field and all after it keep their defaults. Returns the
// number of fields read, or kClientCommandLineRefused when a text field read is longer
// than its buffer: then `fields` is left exactly as it was.
int ParseClientCommandLine(const char* text, ClientCommandLine* fields);
