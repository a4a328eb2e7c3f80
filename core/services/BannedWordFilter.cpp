/*
 * Masks banned words in a text with asterisks, using a trie that holds one byte per level in a
 * single array. Words enter one at a time, from a list of lines or from a keyed archive, and
 * filtering then tries a match from successive positions of the text. Node 0 is the root and is
 * never a child, so a child index of 0 means there is none. Storing and matching both use upper
 * case and pass over spaces, which lets "fo o" match a stored "FOO".
 */
#include "core/services/BannedWordFilter.h"

#include "core/services/GameData.h"
#include "core/services/KeySettings.h"
#include "world/LifecycleTrace.h"

#include <cstring>

const char* const CBannedWordFilter::kWordArchivePath = ".\\Res-Tex\\AFList.tex";
const char* const CBannedWordFilter::kWordEntryName = "AFList";
const char* const CBannedWordFilter::kKeyName = "AFListPassword";

namespace {

// Changes only the ASCII letters a to z, whatever the locale; bytes from 0x80 up stay as they are.
unsigned char Upper(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? (unsigned char)(c - 'a' + 'A') : c;
}

} // namespace

CBannedWordFilter::CBannedWordFilter()
    : m_nodes(1)
{
    memset(&m_nodes[0], 0, sizeof(TrieNode));
    TraceLifecycle("CBannedWordFilter", "construct");
}

CBannedWordFilter::~CBannedWordFilter()
{
    TraceLifecycle("CBannedWordFilter", "destroy");
}

size_t CBannedWordFilter::GetNodeBytes() const
{
    return m_nodes.size() * sizeof(TrieNode);
}

uint32_t CBannedWordFilter::ChildOf(uint32_t node, unsigned char byte) const
{
    return m_nodes[node].child[byte];
}

int CBannedWordFilter::AddWord(const char* word)
{
    if (!word)
        return 0;
    // A length equal to the limit means no terminator was found within it, so such a word is
    // refused.
    size_t length = strnlen(word, kMaxLength);
    if (length == 0 || length >= kMaxLength)
        return 0;
    uint32_t node = 0;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = Upper((unsigned char)word[i]);
        if (c == '\n')
            break;
        if (c == ' ')
            continue;      // spaces are not stored, so "FO O" and "FOO" are one word
        uint32_t next = m_nodes[node].child[c];
        if (next == 0) {
            next = (uint32_t)m_nodes.size();
            m_nodes.emplace_back();
            memset(&m_nodes.back(), 0, sizeof(TrieNode));
            // The parent is indexed again because growing the array may have moved it; a reference
            // taken before would dangle.
            m_nodes[node].child[c] = next;
        }
        node = next;
    }
    // A word of spaces only would mark the root and match nothing useful.
    if (node == 0)
        return 0;
    // Adding a word twice marks the same node and returns 1 both times, so counts of added words
    // include duplicates.
    m_nodes[node].endOfWord = 1;
    return 1;
}

int CBannedWordFilter::AddWordList(const char* data, size_t size)
{
    int added = 0;
    size_t start = 0;
    while (start < size) {
        size_t end = start;
        while (end < size && data[end] != '\r' && data[end] != '\n')
            ++end;
        size_t length = end - start;
        // Over-long lines are skipped whole rather than cut into a different word.
        if (length > 0 && length < kMaxLength) {
            // The zero fill terminates the copy. The buffer must hold at least kMaxLength bytes,
            // so raising that limit above 256 needs a larger one.
            char word[256] = {};
            memcpy(word, data + start, length);
            added += AddWord(word);
        }
        // In "AB\r\nCD" the first line ends at 2, the next starts at 3 on the line feed and is
        // empty, and "CD" starts at 4.
        start = end + 1;   // past the single terminating byte
    }
    return added;
}

int CBannedWordFilter::LoadWordArchive(const char* archivePath, const std::string& key)
{
    if (key.empty())
        return 0;
    CGameData archive;
    if (!archive.SetFile(archivePath, 1, key.c_str(), (int)key.size(), 1))
        return 0;
    CGameDataEntry* entry = archive.Find(kWordEntryName);
    if (!entry || !entry->data)
        return 0;
    AddWordList(entry->data, entry->size);
    // 1 means the entry was found and read, even if no word in it was accepted.
    return 1;
}

int CBannedWordFilter::LoadWordArchive(const CKeySettings& keys)
{
    std::string key;
    if (!keys.GetText(kKeyName, &key))
        return 0;
    return LoadWordArchive(kWordArchivePath, key);
}

size_t CBannedWordFilter::Match(const unsigned char* upper, size_t length, size_t start) const
{
    uint32_t node = 0;
    size_t covered = 0;
    bool found = false;
    size_t p = start;
    while (p < length) {
        unsigned char c = upper[p];
        if (c == '\n')
            break;
        if (c == ' ') {
            // Spaces count as covered although they do not move in the trie: with "FOO" stored, "F
            // O O" covers 5 bytes.
            ++covered;
            ++p;
            continue;
        }
        uint32_t next = ChildOf(node, c);
        size_t step = 1;
        if (next != 0 && c >= 0x80) {
            // A double-byte character moves two levels, or not at all when its second
            // byte is missing from the text or from the trie.
            if (p + 1 >= length) {
                next = 0;
            } else {
                next = ChildOf(next, upper[p + 1]);
                step = 2;
            }
        }
        if (next == 0)
            break;
        node = next;
        covered += step;
        p += step;
        if (m_nodes[node].endOfWord)
            found = true;
    }
    return found ? covered : 0;
}

int CBannedWordFilter::Filter(char* text, int* matchCount, int* maskedBytes) const
{
    if (!text)
        return 0;
    size_t length = strnlen(text, kMaxLength);
    // Empty or over-long text is refused unchanged, and the two counters are not written.
    if (length == 0 || length >= kMaxLength)
        return 0;
    int matches = 0;
    int masked = 0;
    // Matching reads this upper-case copy, so the text keeps its own case outside the masks, and
    // asterisks already written do not affect later matches.
    unsigned char upper[kMaxLength];
    for (size_t i = 0; i < length; ++i)
        upper[i] = Upper((unsigned char)text[i]);

    size_t p = 0;
    while (p < length) {
        if (upper[p] == ' ') {
            ++p;
            continue;
        }
        size_t covered = Match(upper, length, p);
        if (covered > 0) {
            memset(text + p, '*', covered);
            ++matches;
            masked += (int)covered;
            p += covered;
        } else {
            // Stepping over both bytes keeps the second half of a double-byte character from being
            // tried as the start of a word. A lone last byte takes the position one past the
            // length, which still ends the loop.
            p += (upper[p] >= 0x80) ? 2 : 1;
        }
    }
    if (matchCount)
        *matchCount = matches;
    if (maskedBytes)
        *maskedBytes = masked;
    // 1 means the text was examined; whether anything was masked shows only in the counters.
    return 1;
}
