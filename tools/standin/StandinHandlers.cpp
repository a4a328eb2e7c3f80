/*
 * Describes the requests of each link and keeps them in one map per link, keyed by message type.
 * Each accepted Add also renews that link's length table, so splitting and answering work from the
 * same entries. Registration order matters, because a module can look up an earlier handler and
 * wrap it.
 */
#include "tools/standin/StandinHandlers.h"

StandinHandler FixedRequest(StandinLink link, MessageType type, uint32_t length,
                            StandinHandlerFn handle)
{
    StandinHandler handler;
    handler.link = link;
    // With count width and element size both 0, only the fixed length is left to count.
    handler.request = MessageLengthRule{ type, 0, 0, 0, length, 0 };
    handler.handle = handle;
    return handler;
}

StandinHandler CountedRequest(StandinLink link, MessageType type, uint32_t fixed,
                              uint32_t element, uint8_t countWidth, uint16_t countOffset,
                              StandinHandlerFn handle)
{
    StandinHandler handler;
    handler.link = link;
    handler.request = MessageLengthRule{ type, countWidth, 0, countOffset, fixed, element };
    handler.handle = handle;
    return handler;
}

void CStandinHandlerRegistry::Add(const StandinHandler& handler)
{
    if (handler.link < 0 || handler.link >= kLinkCount)
        return;
    // This overwrites the entry a pointer from Find refers to, so a wrapping module must save the
    // old function before it calls Add.
    m_handlers[handler.link][handler.request.type] = handler;
    Rebuild(handler.link);
}

const StandinHandler* CStandinHandlerRegistry::Find(StandinLink link, MessageType type) const
{
    if (link < 0 || link >= kLinkCount)
        return nullptr;
    auto it = m_handlers[link].find(type);
    return it == m_handlers[link].end() ? nullptr : &it->second;
}

const CMessageLengthTable& CStandinHandlerRegistry::RequestTable(StandinLink link) const
{
    return m_tables[link];
}

void CStandinHandlerRegistry::Rebuild(StandinLink link)
{
    // The map keeps the types sorted, as the table's search needs.
    std::vector<MessageLengthRule>& rules = m_rules[link];
    rules.clear();
    for (const auto& entry : m_handlers[link])
        rules.push_back(entry.second.request);
    m_tables[link] = CMessageLengthTable(rules.data(), rules.size());
}
