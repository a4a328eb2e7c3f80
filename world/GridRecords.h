#pragma once
// An array of fixed-size records that either owns its elements or looks at records that
// lie in a byte buffer it keeps alive (the terrain's corners and tiles straight inside the
// map archive's entry, so a map load does not copy megabytes it already holds). Portable.
//
// Reading and writing elements works the same either way. Operations that change the
// count (assign, resize, push_back, clear) first copy a viewed array into storage of its
// own; a copy of the array always owns its elements.
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

template <class T>
class GridRecords
{
    static_assert(std::is_trivially_copyable<T>::value, "records are plain bytes");

public:
    GridRecords() = default;
    GridRecords(const GridRecords& other) : owned(other.begin(), other.end()) { PointAtOwned(); }
    GridRecords(GridRecords&& other) noexcept { Take(std::move(other)); }
    GridRecords& operator=(const GridRecords& other)
    {
        if (this != &other) {
            std::vector<T> copy(other.begin(), other.end());
            buffer.reset();
            owned.swap(copy);
            PointAtOwned();
        }
        return *this;
    }
    GridRecords& operator=(GridRecords&& other) noexcept
    {
        if (this != &other)
            Take(std::move(other));
        return *this;
    }

    // Looks at `count` records starting `offset` bytes into `bytes`, which the array keeps
    // alive. The records are written in place when an element is changed.
    void View(std::shared_ptr<char[]> bytes, size_t offset, size_t count)
    {
        owned.clear();
        owned.shrink_to_fit();
        buffer = std::move(bytes);
        first = reinterpret_cast<T*>(buffer.get() + offset);
        length = count;
    }
    // True while the records lie in a kept buffer rather than in storage of their own.
    bool IsView() const { return buffer != nullptr; }

    size_t size() const { return length; }
    bool empty() const { return length == 0; }
    T* data() { return first; }
    const T* data() const { return first; }
    T& operator[](size_t i) { return first[i]; }
    const T& operator[](size_t i) const { return first[i]; }
    T* begin() { return first; }
    T* end() { return first + length; }
    const T* begin() const { return first; }
    const T* end() const { return first + length; }

    void assign(size_t n, const T& value)
    {
        buffer.reset();
        owned.assign(n, value);
        PointAtOwned();
    }
    void resize(size_t n)
    {
        Own();
        owned.resize(n);
        PointAtOwned();
    }
    void push_back(const T& value)
    {
        Own();
        owned.push_back(value);
        PointAtOwned();
    }
    void clear()
    {
        buffer.reset();
        owned.clear();
        PointAtOwned();
    }

private:
    void Own()
    {
        if (buffer == nullptr)
            return;
        std::vector<T> copy(begin(), end());
        buffer.reset();
        owned.swap(copy);
    }
    void PointAtOwned()
    {
        first = owned.data();
        length = owned.size();
    }
    void Take(GridRecords&& other)
    {
        owned = std::move(other.owned);
        buffer = std::move(other.buffer);
        first = other.first;
        length = other.length;
        if (buffer == nullptr)
            PointAtOwned();
        other.owned.clear();
        other.buffer.reset();
        other.PointAtOwned();
    }

    std::vector<T> owned;
    std::shared_ptr<char[]> buffer;
    T* first = nullptr;
    size_t length = 0;
};
