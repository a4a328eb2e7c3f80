#pragma once
// The store behind both numbered image caches: an archive of pictures named by their
// number in at least four digits ("%04d"), made into images the first time each number
// is asked for and kept until the device objects are deleted.
#include <cstdint>
#include <map>
#include <vector>

class CGameData;
class CUiImage;

class CNumberedImageTable
{
public:
    CNumberedImageTable() = default;
    ~CNumberedImageTable();
    CNumberedImageTable(const CNumberedImageTable&) = delete;
    CNumberedImageTable& operator=(const CNumberedImageTable&) = delete;

    // Opens the texture folder's file (no key, loaded whole), replacing an earlier one.
    int Open(const char* fileName);
    // The picture of that number, or null (before Open, or when the entry is missing:
    // nothing is kept then, so a later request looks again). A picture made while the
    // table is invalidated is restored with the next restore, not at once.
    CUiImage* GetImage(int32_t number);
    int32_t Restore();
    int32_t Invalidate();
    int32_t Delete();
    bool IsRestored() const { return restored_ != 0; }
    size_t Count() const { return images_.size(); }

private:
    void DeleteImages();
    void DeleteArchives();

    CGameData* archive_ = nullptr;
    std::vector<CGameData*> retired_;   // earlier archives whose bytes pictures still use
    std::map<int32_t, CUiImage*> images_;
    int32_t restored_ = 0;
};
