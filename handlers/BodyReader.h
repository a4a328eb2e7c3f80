#pragma once
// The checked reader every handler decodes its body with. A body arrives as a pointer
// into the received block and a length; nothing is read in place: fixed parts and records
// are copied into aligned locals, and only when the bytes hold them. Portable: no Windows
// header.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

class CBodyReader
{
public:
    CBodyReader(const uint8_t* body, int length)
        : m_body(body), m_length(body != nullptr && length > 0 ? size_t(length) : 0)
    {
    }

    size_t Length() const { return m_length; }

    // The fixed body `T`: true and a copy when the bytes hold the whole struct, else false
    // and `out` zeroed.
    template <class T>
    bool Read(T* out) const
    {
        return ReadAt(0, out);
    }

    template <class T>
    bool ReadAt(size_t offset, T* out) const
    {
        static_assert(std::is_trivially_copyable<T>::value, "bodies are plain bytes");
        if (offset > m_length || m_length - offset < sizeof(T)) {
            std::memset(static_cast<void*>(out), 0, sizeof(T));
            return false;
        }
        std::memcpy(static_cast<void*>(out), m_body + offset, sizeof(T));
        return true;
    }

    // The records of a counted body after its fixed part of `headerSize` bytes: the
    // count the header gives, cut to the records the bytes hold; a negative count gives
    // none.
    int RecordCount(size_t headerSize, size_t recordSize, int64_t count) const
    {
        if (count <= 0 || recordSize == 0 || headerSize > m_length)
            return 0;
        const int64_t held = int64_t((m_length - headerSize) / recordSize);
        return int(count < held ? count : held);
    }

    // Record `index` of a counted body (index below RecordCount).
    template <class R>
    bool ReadRecord(size_t headerSize, int index, R* out) const
    {
        if (index < 0) {
            std::memset(static_cast<void*>(out), 0, sizeof(R));
            return false;
        }
        return ReadAt(headerSize + size_t(index) * sizeof(R), out);
    }

    // `count` bytes at `offset` (cut to the bytes held); the number copied.
    size_t ReadBytes(size_t offset, void* out, size_t count) const
    {
        if (offset >= m_length)
            return 0;
        const size_t n = count < m_length - offset ? count : m_length - offset;
        std::memcpy(out, m_body + offset, n);
        return n;
    }

private:
    const uint8_t* m_body;
    size_t m_length;
};

// A fixed-width text field copied into `out` with a terminator inside the field: at most
// `fieldSize` - 1 characters (and at most outSize - 1), stopping at the first zero.
void CopyFieldText(char* out, size_t outSize, const char* field, size_t fieldSize);

template <size_t OutSize, size_t FieldSize>
void CopyFieldText(char (&out)[OutSize], const char (&field)[FieldSize])
{
    CopyFieldText(out, OutSize, field, FieldSize);
}
