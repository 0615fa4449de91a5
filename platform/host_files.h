// Files on the development host ("host0:"). On the PC they live in the state folder under
// host0/, and a name may not leave it: absolute paths and ".." parts are refused.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// Open flags, as the file layer's mode parsing produces them.
constexpr int kHostRead = 0x1;
constexpr int kHostWrite = 0x2;
constexpr int kHostReadWrite = 0x3;
constexpr int kHostAppend = 0x100;
constexpr int kHostCreate = 0x200;
constexpr int kHostTruncate = 0x400;
constexpr int kHostNoWait = 0x8000;  // accepted, no meaning on the host

// Where a "host0:" name lives on the PC; empty when the name is refused. The "host0:"
// prefix is optional; '\' counts as a separator.
std::string HostFilePath(const char* name);

// Opens a host file; returns a handle (0 or more) or -1 (refused name, failed open).
// Folders inside the confinement are created as needed when the file is created.
int HostOpen(const char* name, int flags);
int HostClose(int handle);                                 // 0 or -1
// The game only writes to the development host; reads and seeks serve the tests.
long HostRead(int handle, void* dst, size_t n);            // bytes, -1 on failure
long HostWrite(int handle, const void* src, size_t n);     // bytes, -1 on failure
long HostSeek(int handle, long offset, int whence);        // new position or -1

}  // namespace plat
