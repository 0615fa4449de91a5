#include "tools/posinfo_writer.h"

#include <cstdio>
#include <cstring>

#include "tools/file_out.h"

namespace posinfo {

namespace {

void PutFloat(std::vector<uint8_t>* out, int offset, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    for (int i = 0; i < 4; ++i) {
        (*out)[static_cast<size_t>(offset + i)] = static_cast<uint8_t>(bits >> (8 * i));
    }
}

void PutPoint(std::vector<uint8_t>* out, int offset, float x, float y, float z) {
    PutFloat(out, offset, x);
    PutFloat(out, offset + 4, y);
    PutFloat(out, offset + 8, z);
}

}  // namespace

std::vector<uint8_t> RecordMake(int stadium) {
    std::vector<uint8_t> r(kRecordSize, 0);
    // The dugouts sit along the foul lines beyond the bases, the home team's on the
    // first-base side; each park sets them a little differently.
    const float back = 20.0f + 0.5f * static_cast<float>(stadium % 6);
    const float out = 80.0f + static_cast<float>(stadium % 5);
    PutPoint(&r, 32, out, 0.0f, back);                 // home dugout corner A
    PutPoint(&r, 44, out + 12.0f, 4.0f, back + 30.0f);  // home dugout corner B
    PutPoint(&r, 80, -out, 0.0f, back);                // away dugout corner A
    PutPoint(&r, 92, -out - 12.0f, 4.0f, back + 30.0f);
    PutPoint(&r, 128, out + 6.0f, 0.0f, back + 15.0f);  // home team waiting to bat
    PutPoint(&r, 140, -out - 6.0f, 0.0f, back + 15.0f);
    return r;
}

std::vector<uint8_t> FileMake(int count) {
    std::vector<uint8_t> file;
    for (int n = 0; n < count; ++n) {
        std::vector<uint8_t> r = RecordMake(n);
        file.insert(file.end(), r.begin(), r.end());
    }
    return file;
}

bool WriteFile(const std::string& path, int count, std::string* error) {
    const std::vector<uint8_t> bytes = FileMake(count);
    return tools::WriteFileWhole(path, bytes.data(), bytes.size(), error);
}

}  // namespace posinfo
