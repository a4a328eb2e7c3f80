#pragma once
// Masks banned words in chat text with '*'. The words are kept in a byte trie; matching
// ignores letter case (a-z only) and spaces, and never splits a double-byte character
// (a byte of 0x80 or more starts a two-byte character). Portable: no Windows header.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CKeySettings;

class CBannedWordFilter
{
public:
    static const char* const kWordArchivePath;   // ".\Res-Tex\AFList.tex"
    static const char* const kWordEntryName;     // "AFList"
    static const char* const kKeyName;           // the archive's key in keys.ini
    static const size_t kMaxLength = 128;        // words and texts must be shorter

    CBannedWordFilter();
    virtual ~CBannedWordFilter();

    // 1 when the word was added; 0 for the empty word, a word of kMaxLength bytes or
    // more, or one made of spaces only.
    int AddWord(const char* word);

    // Adds every line of a word list (lines end at CR, LF or the end of the data; empty
    // and over-long lines add nothing). Returns the number of words added.
    int AddWordList(const char* data, size_t size);

    // Fills the filter from the word-list entry of the keyed archive. 1 when the list was
    // read; 0 leaves the filter as it was (nothing more is masked).
    int LoadWordArchive(const char* archivePath, const std::string& key);
    // The same for the client's own list, keyed with keys.ini's AFListPassword.
    int LoadWordArchive(const CKeySettings& keys);

    // Masks every banned word of the zero-terminated text in place. Returns 1 when the
    // text was examined (both counts then written: stretches masked and bytes masked),
    // 0 for an empty text or one of kMaxLength bytes or more (text and counts untouched).
    int Filter(char* text, int* matchCount, int* maskedBytes) const;

    // Bytes held by the trie's nodes.
    size_t GetNodeBytes() const;

private:
    struct TrieNode
    {
        uint32_t endOfWord;     // 1 when a banned word ends here
        uint32_t child[256];    // node index per byte value; 0 = none (the root is 0)
    };
    static_assert(sizeof(TrieNode) == 1028, "a trie node is 257 words");

    // Bytes of the text from 'start' covered by the walk, when a word was found on it.
    size_t Match(const unsigned char* upper, size_t length, size_t start) const;
    uint32_t ChildOf(uint32_t node, unsigned char byte) const;

    std::vector<TrieNode> m_nodes;
};
