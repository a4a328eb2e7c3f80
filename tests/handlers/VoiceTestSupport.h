#pragma once
// A recording voice transport for the bridge's tests: every command, IM message, line and
// box is kept whole, and the facts and flags the bridge reads are plain members.
#include <cstdint>
#include <string>
#include <vector>

#include "handlers/VoiceBridge.h"

namespace voicetest
{
using Bytes = std::vector<uint8_t>;

struct VoiceSent
{
    uint32_t type;   // the command's data word or the IM message's type
    Bytes data;
    bool operator==(const VoiceSent& other) const { return type == other.type && data == other.data; }
};

struct VoiceLine
{
    std::string text;
    uint32_t colour;
    int kind;
};

struct VoiceBox
{
    int kind;
    std::string text;
    int timeout;
    std::string sender;
};

class CFakeVoiceTransport : public IVoiceTransport
{
public:
    void SendCommand(uint32_t dataWord, const void* data, size_t size) override
    {
        commands.push_back({dataWord, Take(data, size)});
    }
    void SendIm(uint16_t type, const void* body, size_t size) override { ims.push_back({type, Take(body, size)}); }
    void Print(const char* text, uint32_t colour, int lineKind) override { lines.push_back({text, colour, lineKind}); }
    void OpenBox(int kind, const char* text, int timeoutSeconds, const char* sender) override
    {
        boxes.push_back({kind, text, timeoutSeconds, sender != nullptr ? sender : ""});
    }
    int BoxesClosing() override { return boxesClosing; }
    VoiceOwnFacts OwnFacts() override { return facts; }
    int FormationVoiceFlag() override { return formationFlag; }
    void SetFormationVoiceFlag(int flag) override { formationFlag = flag; }
    int BrigadeVoiceFlag() override { return brigadeFlag; }
    void SetBrigadeVoiceFlag(int flag) override { brigadeFlag = flag; }
    void SetMemberTalking(const char* name, uint32_t flag) override
    {
        talking.push_back(std::string(name) + (flag != 0 ? " on" : " off"));
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const VoiceLine& line : lines)
            texts.push_back(line.text);
        return texts;
    }
    void Clear()
    {
        commands.clear();
        ims.clear();
        lines.clear();
        boxes.clear();
        talking.clear();
    }

    std::vector<VoiceSent> commands;
    std::vector<VoiceSent> ims;
    std::vector<VoiceLine> lines;
    std::vector<VoiceBox> boxes;
    std::vector<std::string> talking;
    int boxesClosing = 0;
    VoiceOwnFacts facts;
    int formationFlag = 0;
    int brigadeFlag = 0;

private:
    static Bytes Take(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        return data != nullptr ? Bytes(bytes, bytes + size) : Bytes();
    }
};

// Little-endian bytes of a number, a zero-filled name field, and their concatenation.
inline Bytes Le(uint64_t value, int width)
{
    Bytes bytes;
    for (int i = 0; i < width; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
    return bytes;
}
inline Bytes Field(const std::string& text, size_t size)
{
    Bytes bytes(size, 0);
    for (size_t i = 0; i < text.size() && i < size; ++i)
        bytes[i] = uint8_t(text[i]);
    return bytes;
}
inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A status as the program reports it: kind, channel and code in the data word.
inline VoiceStatus Status(int kind, int channel, int code = 0, const Bytes& data = {})
{
    const uint32_t word = uint32_t(kind & 0xFF) | uint32_t(channel & 0xFF) << 8 | uint32_t(code & 0xFFFF) << 16;
    return DecodeVoiceStatus(word, data.empty() ? nullptr : data.data(), data.size());
}
}  // namespace voicetest
