// Writes "data/stadiums/PosInfo.bin": one 200-byte record per stadium, little-endian
// 32-bit floats in the field frame (dugout boxes and the batting teams' waiting points;
// the other fields are zero).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace posinfo {

constexpr int kRecordSize = 200;
// One record per stadium index: 30 clubs, five spring-training fields, the contest field.
constexpr int kStadiumCount = 36;

// The made-up record of stadium n (200 bytes, little-endian).
std::vector<uint8_t> RecordMake(int stadium);
// The whole file: records 0 .. count - 1.
std::vector<uint8_t> FileMake(int count);
// Writes FileMake(count) to path; false with a reason.
bool WriteFile(const std::string& path, int count, std::string* error);

}  // namespace posinfo
