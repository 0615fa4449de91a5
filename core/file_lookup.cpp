/*
 * Resolves indexes in binary offset tables to addresses and loads whole files. Both look-ups
 * decode words with ReadWord and bound the index with EntryCount, so a false count cannot lead
 * them past the table's end. GetBinDataPointer reports refusals on standard output, while
 * BinData_Entry stays silent. The size LoadFileFromArchive gives back is what callers pass on as
 * tableSize.
 */
#include "core/file_lookup.h"

#include <cstdint>
#include <cstdio>

#include "core/data.h"
#include "core/file.h"

namespace {

uint32_t ReadWord(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Number of entries the table claims, limited to the entries that actually fit in it.
int EntryCount(const unsigned char* table, int tableSize, int* claimed) {
    if (tableSize < 4) {
        *claimed = 0;
        return 0;
    }
    // A count above the int range is clamped, since 0x80000000 would otherwise turn negative and
    // make valid indexes fail.
    uint32_t count = ReadWord(table);
    *claimed = count > 0x7fffffffu ? 0x7fffffff : static_cast<int>(count);
    int fit = (tableSize - 4) / 8;
    return *claimed < fit ? *claimed : fit;
}

}  // namespace

void* GetBinDataPointer(int index, const void* table, int tableSize) {
    MY_ASSERT(table != nullptr);
    const unsigned char* t = static_cast<const unsigned char*>(table);
    int claimed = 0;
    int count = EntryCount(t, tableSize, &claimed);
    if (index >= claimed) {
        std::printf("GetBinDataPointer() - DataNum %i >= NumBlocks %i\n", index, claimed);
        return nullptr;
    }
    if (index < 0 || index >= count) {
        std::printf("GetBinDataPointer() - DataNum %i lies outside the table\n", index);
        return nullptr;
    }
    uint32_t offset = ReadWord(t + 4 + 8 * index + 4);
    // An offset equal to tableSize passes: it marks an empty last block, whose address must not be
    // read.
    if (offset > static_cast<uint32_t>(tableSize)) {
        std::printf("GetBinDataPointer() - block %i at offset %u lies outside the table\n", index, offset);
        return nullptr;
    }
    return const_cast<unsigned char*>(t + offset);
}

void* BinData_Entry(int index, const void* table, int tableSize) {
    if (table == nullptr || index < 0) return nullptr;
    const unsigned char* t = static_cast<const unsigned char*>(table);
    int claimed = 0;
    int count = EntryCount(t, tableSize, &claimed);
    if (index >= count) return nullptr;
    // The sum is taken in 64 bits, because two words of 0xFFFFFFFF would wrap in 32 and could pass
    // the check.
    uint64_t start = ReadWord(t + 4 + 8 * index);
    uint64_t offset = ReadWord(t + 4 + 8 * index + 4);
    if (start + offset > static_cast<uint64_t>(tableSize)) return nullptr;
    return const_cast<unsigned char*>(t + start + offset);
}

void* LoadFileFromArchive(const char* path, void* buffer, int capacity, int* outSize) {
    if (path == nullptr) return nullptr;
    // The size is learned first so that callers can bound their look-ups in the file.
    File* f = File::Open(path, "rb");
    if (f == nullptr) return nullptr;
    int size = f->Size();
    File::Close(f);
    void* data = File::LoadWhole(path, buffer, buffer != nullptr ? capacity : 0, 1);
    // On failure *outSize keeps the caller's value.
    if (data != nullptr && outSize != nullptr) *outSize = size;
    return data;
}
