/*
 * Builds an ISO 9660 disc image from a tree of folders and files held in memory. IsoAddFile and
 * IsoAddFolder fill the tree, passing each name through IsoName, and IsoWrite turns it into an
 * image. IsoWrite first gives folders and files their sectors, then writes front to back without
 * seeking, so the write order must match the layout order exactly. Failures return false through
 * Fail, which carries the message out.
 */
#include "tools/iso_writer.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <cstdio>
#include <cstring>
#include <memory>

#include "tools/file_out.h"

namespace tools {
namespace {

constexpr uint32_t kSector = 2048;
constexpr uint32_t kFirstFreeSector = 18;  // 16 volume descriptor, 17 terminator
// The root counts as level 1, so a folder on level 8 is accepted and one below it is refused.
constexpr int kMaxDepth = 8;

// Returns false in every case so that callers can report and leave in one statement; `error` may
// be null.
bool Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

// An empty string passes, which lets a file have no extension; IsoName tests for an empty base
// name itself.
bool ValidChars(const std::string& s) {
  for (char c : s) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

// The value is stored twice, little-endian then big-endian: 2048 (0x0800) becomes 00 08 08 00.
void Put16Both(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); p[2] = uint8_t(v >> 8); p[3] = uint8_t(v);
}
void Put32Le(uint8_t* p, uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i)); }
void Put32Be(uint8_t* p, uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (24 - 8 * i)); }
void Put32Both(uint8_t* p, uint32_t v) { Put32Le(p, v); Put32Be(p + 4, v); }

// Fills a fixed-width field: short text is padded with spaces, long text is cut at `n`, and no
// terminating zero is written.
void PutText(uint8_t* p, size_t n, const std::string& s) {
  std::memset(p, ' ', n);
  std::memcpy(p, s.data(), std::min(n, s.size()));
}

// A fixed recording date keeps two builds of the same tree byte-identical.
void PutRecordDate(uint8_t* p) {
  // The year is counted from 1900, so 102 is 2002, the same day PutVolumeDate spells out in
  // digits.
  const uint8_t date[7] = {102, 1, 1, 0, 0, 0, 0};
  std::memcpy(p, date, 7);
}
void PutVolumeDate(uint8_t* p) {
  std::memcpy(p, "2002010100000000", 16);
  p[16] = 0;
}

// The laid-out tree: folders in breadth-first order (the path table's order).
struct Laid {
  // Borrowed from the caller's tree, which must stay unchanged until IsoWrite returns.
  const IsoNode* node;
  std::string id;       // as written (files with ";1")
  int parent;           // index into the folder list (folders only)
  uint32_t sector = 0;
  uint32_t size = 0;    // bytes
  std::vector<size_t> entries;  // indexes into `all`, sorted by id (folders only)
  bool shared = false;  // the data of an earlier name of the same host file (a hard link)
};

Laid MakeLaid(const IsoNode* node, std::string id, int parent) {
  Laid l;
  l.node = node;
  l.id = std::move(id);
  l.parent = parent;
  return l;
}

// 33 fixed bytes plus the id, padded to an even length: a one-byte id gives 34, "README.TXT;1" (12
// bytes) gives 46.
uint32_t RecordLength(size_t idLen) { return uint32_t(33 + idLen + ((idLen % 2 == 0) ? 1 : 0)); }

// Sizes a folder under the rule that no record crosses a sector boundary. After the two 34-byte
// records for the folder and its parent, 43 records of 46 bytes fit (2046 bytes); a 44th opens a
// second sector and the result is 4096. IsoWrite's `put` must break sectors the same way, or it
// would run past its buffer.
uint32_t FolderBytes(const std::vector<Laid>& all, const Laid& dir) {
  uint32_t used = 0, sectors = 1;
  auto add = [&](uint32_t len) {
    if (used + len > kSector) { ++sectors; used = 0; }
    used += len;
  };
  add(34);
  add(34);
  for (size_t e : dir.entries) add(RecordLength(all[e].id.size()));
  return sectors * kSector;
}

// The target's sector and size must be final by now. The id is passed separately because one
// folder is recorded under its own name, as "\0" in itself and as "\1" in its subfolders.
void WriteRecord(uint8_t* p, const Laid& target, const char* id, size_t idLen) {
  uint32_t len = RecordLength(idLen);
  std::memset(p, 0, len);
  p[0] = uint8_t(len);
  Put32Both(p + 2, target.sector);
  Put32Both(p + 10, target.size);
  PutRecordDate(p + 18);
  p[25] = target.node->isDir ? 0x02 : 0x00;
  Put16Both(p + 28, 1);
  p[32] = uint8_t(idLen);
  std::memcpy(p + 33, id, idLen);
}

bool WriteAll(FILE* f, const void* p, size_t n) { return n == 0 || std::fwrite(p, 1, n, f) == n; }

// Fills up the last sector after `bytes` of data: 5000 bytes leave 904 in the third sector, so
// 1144 zeros follow. Zero or an exact multiple adds nothing.
bool Pad(FILE* f, uint64_t bytes) {
  static const uint8_t zero[kSector] = {};
  uint64_t rest = bytes % kSector ? kSector - bytes % kSector : 0;
  return WriteAll(f, zero, size_t(rest));
}

}  // namespace

// Returns the upper-cased name, or an empty string when it does not fit 8 characters (folders) or
// 8.3 (files). "readme.txt" becomes "README.TXT"; "index.html" fails on its four-letter extension.
// The split is at the first dot, so a second dot lands in the extension and is refused by
// ValidChars.
std::string IsoName(const std::string& hostName, bool isDir) {
  std::string s = hostName;
  for (char& c : s) if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  if (isDir) return (!s.empty() && s.size() <= 8 && ValidChars(s)) ? s : std::string();
  size_t dot = s.find('.');
  std::string base = s.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : s.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3 || !ValidChars(base) || !ValidChars(ext)) return std::string();
  return s;
}

// Walks the path part by part, creating missing folders; only the last part becomes the file. An
// empty part, as from a leading or doubled slash, is refused by IsoName. Folders created before a
// failure stay in the tree.
bool IsoAddFile(IsoNode& root, const std::string& path, std::vector<uint8_t> bytes, std::string* error) {
  IsoNode* dir = &root;
  size_t start = 0;
  for (;;) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    bool last = slash == std::string::npos;
    std::string id = IsoName(part, !last);
    if (id.empty()) return Fail(error, "not a level-1 name: " + path);
    auto it = std::find_if(dir->children.begin(), dir->children.end(),
                           [&](const IsoNode& n) { return n.name == id; });
    if (last) {
      if (it != dir->children.end()) return Fail(error, "twice on the disc: " + path);
      IsoNode file;
      file.name = id;
      file.bytes = std::move(bytes);
      dir->children.push_back(std::move(file));
      return true;
    }
    if (it == dir->children.end()) {
      IsoNode sub;
      sub.name = id;
      sub.isDir = true;
      dir->children.push_back(std::move(sub));
      // push_back may invalidate `it`, so it is fetched again before `dir` is taken from it.
      it = dir->children.end() - 1;
    } else if (!it->isDir) {
      return Fail(error, "a file where a folder is needed: " + path);
    }
    dir = &*it;
    start = slash + 1;
  }
}

bool IsoAddFolder(IsoNode& root, const std::string& hostFolder, std::string* error) {
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(hostFolder.c_str()), ::closedir);
  if (!d) return Fail(error, "cannot read folder " + hostFolder);
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d.get())) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  // readdir promises no order, and the order of children decides where IsoWrite places file data;
  // sorting keeps the image repeatable.
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    std::string host = hostFolder + "/" + n;
    struct stat st {};
    // stat follows symbolic links, so a link is added as what it points to and a dangling one
    // stops the import.
    if (::stat(host.c_str(), &st) != 0) return Fail(error, "cannot stat " + host);
    bool isDir = S_ISDIR(st.st_mode);
    std::string id = IsoName(n, isDir);
    if (id.empty()) return Fail(error, "not a level-1 name: " + host);
    // Host names differing only in case, such as a.txt and A.TXT, collide here.
    if (std::any_of(root.children.begin(), root.children.end(), [&](const IsoNode& c) { return c.name == id; }))
      return Fail(error, "twice on the disc: " + host);
    IsoNode node;
    node.name = id;
    node.isDir = isDir;
    if (isDir) {
      if (!IsoAddFolder(node, host, error)) return false;
    } else if (S_ISREG(st.st_mode)) {
      // Only the path is kept; IsoWrite reads the contents, so the host file must still exist
      // then.
      node.sourcePath = host;
    } else {
      continue;
    }
    root.children.push_back(std::move(node));
  }
  return true;
}

bool IsoWrite(const IsoNode& root, const std::string& outPath, const std::string& volumeId, std::string* error) {
  if (!root.isDir) return Fail(error, "the root must be a folder");
  // Lay out: folders breadth-first, then every file's data in the same order.
  std::vector<Laid> all;
  // Holds indexes into `all`; `depth` runs parallel to it.
  std::vector<size_t> folders;
  std::vector<int> depth;
  all.push_back(MakeLaid(&root, std::string(1, '\0'), 0));
  folders.push_back(0);
  depth.push_back(1);
  // `folders` grows inside the loop and serves as the breadth-first queue.
  for (size_t fi = 0; fi < folders.size(); ++fi) {
    size_t me = folders[fi];
    std::vector<size_t> entries;
    for (const IsoNode& c : all[me].node->children) {
      std::string id = c.isDir ? c.name : c.name + ";1";
      // A tree may be filled without the two add functions, so names are checked again and must
      // already be in IsoName's form.
      if (IsoName(c.name, c.isDir).empty() || IsoName(c.name, c.isDir) != c.name)
        return Fail(error, "not a level-1 name: " + c.name);
      all.push_back(MakeLaid(&c, id, int(fi)));
      entries.push_back(all.size() - 1);
    }
    // Sorting before subfolders are queued also puts the path table in order: by level, then
    // parent, then name.
    std::sort(entries.begin(), entries.end(), [&](size_t a, size_t b) { return all[a].id < all[b].id; });
    for (size_t i = 1; i < entries.size(); ++i)
      if (all[entries[i]].id == all[entries[i - 1]].id) return Fail(error, "twice on the disc: " + all[entries[i]].id);
    all[me].entries = entries;
    for (size_t e : entries) {
      if (all[e].node->isDir) {
        if (depth[fi] + 1 > kMaxDepth) return Fail(error, "folders nested too deep");
        folders.push_back(e);
        depth.push_back(depth[fi] + 1);
      }
    }
  }
  // The path table stores parent numbers in 16 bits, counted from 1.
  if (folders.size() > 65535) return Fail(error, "too many folders");

  // Path table (one copy little-endian, one big-endian).
  uint32_t pathTableBytes = 0;
  // Each entry takes 8 bytes plus the id, padded to even: the root 10, "DATA" 12, "MUSIC" 14.
  for (size_t fi = 0; fi < folders.size(); ++fi) {
    size_t n = fi == 0 ? 1 : all[folders[fi]].id.size();
    pathTableBytes += uint32_t(8 + n + (n % 2));
  }
  uint32_t pathSectors = (pathTableBytes + kSector - 1) / kSector;
  uint32_t next = kFirstFreeSector;
  const uint32_t lTable = next; next += pathSectors;
  const uint32_t mTable = next; next += pathSectors;
  // Folder sizes depend only on the lengths of the ids, so they can be computed before any file
  // has a sector.
  for (size_t f : folders) {
    all[f].size = FolderBytes(all, all[f]);
    all[f].sector = next;
    next += all[f].size / kSector;
  }
  // Names that are hard links of one host file share one extent of the image.
  std::map<std::pair<uint64_t, uint64_t>, const Laid*> firstOfFile;
  // `all` no longer grows, so the pointers kept in `firstOfFile` stay valid.
  for (Laid& l : all) {
    if (l.node->isDir) continue;
    uint64_t size = l.node->bytes.size();
    if (!l.node->sourcePath.empty()) {
      struct stat st {};
      if (::stat(l.node->sourcePath.c_str(), &st) != 0) return Fail(error, "cannot stat " + l.node->sourcePath);
      size = uint64_t(st.st_size);
      auto [it, first] = firstOfFile.emplace(std::make_pair(uint64_t(st.st_dev), uint64_t(st.st_ino)), &l);
      // The earlier name already has its size and sector. A file with a single link that is
      // reached twice, as through a symbolic link, gets a second copy instead.
      if (!first && st.st_nlink > 1) {
        l.size = it->second->size;
        l.sector = it->second->sector;
        l.shared = true;
        continue;
      }
    }
    if (size > 0xFFFFFFFFull) return Fail(error, "file too large: " + l.node->name);
    l.size = uint32_t(size);
    l.sector = next;
    // Computed in 64 bits so that an overflow is seen rather than wrapped. 2049 bytes take two
    // sectors; an empty file takes none.
    uint64_t end = uint64_t(next) + (size + kSector - 1) / kSector;
    if (end > 0xFFFFFFFFull) return Fail(error, "image too large");
    next = uint32_t(end);
  }
  const uint32_t totalSectors = next;

  // Written beside the target and renamed over it at the end: a failed write keeps the
  // image that was there.
  FileOut out(outPath);
  if (!out.get()) return Fail(error, out.error());
  FILE* f = out.get();
  std::vector<uint8_t> sector(kSector);
  // Reads errno when called, so it must directly follow the write that failed.
  auto failed = [&]() { return Fail(error, WriteProblem(outPath, errno)); };
  // Clearing after each write lets the next descriptor start from zeros; `p` stays valid because
  // the buffer is never resized.
  auto flush = [&]() { bool ok = WriteAll(f, sector.data(), kSector); std::fill(sector.begin(), sector.end(), 0); return ok; };

  // Sixteen empty sectors put the volume descriptor at sector 16.
  for (int i = 0; i < 16; ++i) if (!flush()) return failed();

  // Primary volume descriptor.
  uint8_t* p = sector.data();
  p[0] = 1;
  std::memcpy(p + 1, "CD001", 5);
  p[6] = 1;
  PutText(p + 8, 32, "");
  PutText(p + 40, 32, volumeId);
  Put32Both(p + 80, totalSectors);
  Put16Both(p + 120, 1);
  Put16Both(p + 124, 1);
  Put16Both(p + 128, kSector);
  Put32Both(p + 132, pathTableBytes);
  Put32Le(p + 140, lTable);
  Put32Be(p + 148, mTable);
  // The root's record is exactly 34 bytes and ends where the next field starts, at 190.
  WriteRecord(p + 156, all[0], "\0", 1);
  PutText(p + 190, 128, "");
  PutText(p + 318, 128, "");
  PutText(p + 446, 128, "");
  PutText(p + 574, 128, "");
  PutText(p + 702, 37, "");
  PutText(p + 739, 37, "");
  PutText(p + 776, 37, "");
  PutVolumeDate(p + 813);
  PutVolumeDate(p + 830);
  // Sixteen '0' digits mark the expiration and effective dates as not specified.
  std::memcpy(p + 847, "0000000000000000", 16);
  std::memcpy(p + 864, "0000000000000000", 16);
  p[881] = 1;
  if (!flush()) return failed();
  // Terminator.
  p[0] = 255;
  std::memcpy(p + 1, "CD001", 5);
  p[6] = 1;
  if (!flush()) return failed();

  // Little-endian copy first, matching the order in which `lTable` and `mTable` were given
  // sectors.
  for (int bigEndian = 0; bigEndian < 2; ++bigEndian) {
    std::vector<uint8_t> table(size_t(pathSectors) * kSector, 0);
    size_t at = 0;
    for (size_t fi = 0; fi < folders.size(); ++fi) {
      const Laid& d = all[folders[fi]];
      std::string id = fi == 0 ? std::string(1, '\0') : d.id;
      table[at] = uint8_t(id.size());
      if (bigEndian) Put32Be(&table[at + 2], d.sector); else Put32Le(&table[at + 2], d.sector);
      // Folder numbers start at 1, so the root, whose parent index is 0, names itself.
      uint16_t parent = uint16_t(d.parent + 1);
      table[at + 6] = uint8_t(bigEndian ? parent >> 8 : parent);
      table[at + 7] = uint8_t(bigEndian ? parent : parent >> 8);
      std::memcpy(&table[at + 8], id.data(), id.size());
      at += 8 + id.size() + (id.size() % 2);
    }
    if (!WriteAll(f, table.data(), table.size())) return failed();
  }

  for (size_t fi = 0; fi < folders.size(); ++fi) {
    const Laid& d = all[folders[fi]];
    std::vector<uint8_t> buf(d.size, 0);
    uint32_t used = 0, base = 0;
    auto put = [&](const Laid& target, const char* id, size_t idLen) {
      uint32_t len = RecordLength(idLen);
      // The rest of the sector stays zero, which tells a reader to go on at the next one.
      if (used + len > kSector) { base += kSector; used = 0; }
      WriteRecord(&buf[base + used], target, id, idLen);
      used += len;
    };
    put(d, "\0", 1);
    put(all[folders[size_t(d.parent)]], "\1", 1);
    for (size_t e : d.entries) put(all[e], all[e].id.data(), all[e].id.size());
    if (!WriteAll(f, buf.data(), buf.size())) return failed();
  }

  // Must visit files in the order that assigned their sectors; shared entries took none and are
  // skipped.
  for (const Laid& l : all) {
    if (l.node->isDir || l.shared) continue;
    if (l.node->sourcePath.empty()) {
      if (!WriteAll(f, l.node->bytes.data(), l.node->bytes.size())) return failed();
    } else {
      std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(l.node->sourcePath.c_str(), "rb"), std::fclose);
      if (!in) return Fail(error, "cannot read " + l.node->sourcePath);
      uint64_t copied = 0;
      std::vector<uint8_t> chunk(1 << 16);
      // Copies exactly the size recorded at layout: a file that has grown is cut there, one that
      // has shrunk fails.
      while (copied < l.size) {
        size_t want = size_t(std::min<uint64_t>(chunk.size(), l.size - copied));
        size_t got = std::fread(chunk.data(), 1, want, in.get());
        if (got == 0) return Fail(error, "file shrank while writing: " + l.node->sourcePath);
        if (!WriteAll(f, chunk.data(), got)) return failed();
        copied += got;
      }
    }
    if (!Pad(f, l.size)) return failed();
  }
  return out.Commit(error);
}

}  // namespace tools
