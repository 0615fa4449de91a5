// A small ISO 9660 writer for the sample disc: level-1 names (upper case, 8.3, files
// with ";1"), nested folders, 2,048-byte sectors, one primary volume descriptor and the
// path tables. Enough for the console's file search and for ordinary readers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct IsoNode {
  std::string name;                // level-1 identifier without version ("DATA", "X.BIN")
  bool isDir = false;
  std::string sourcePath;          // a file's contents from the host, or
  std::vector<uint8_t> bytes;      // its contents in memory (when sourcePath is empty)
  std::vector<IsoNode> children;   // a folder's entries
};

// The level-1 identifier for a host name (upper-cased): up to 8 characters of A-Z, 0-9,
// '_' and, for files, an extension of up to 3. Empty when the name cannot be one.
std::string IsoName(const std::string& hostName, bool isDir);

// Adds a file at a '/'-separated path below `root`, making folders on the way.
bool IsoAddFile(IsoNode& root, const std::string& path, std::vector<uint8_t> bytes, std::string* error);

// Adds everything under a host folder (recursively) below `root`.
bool IsoAddFolder(IsoNode& root, const std::string& hostFolder, std::string* error);

// Writes the image. False with a message in `error` on a bad tree or a failed write.
bool IsoWrite(const IsoNode& root, const std::string& outPath, const std::string& volumeId,
              std::string* error);

}  // namespace tools
