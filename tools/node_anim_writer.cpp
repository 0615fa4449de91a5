/*
 * Turns a list of animation nodes into one byte image, low byte first, and saves it. Build checks
 * the whole list before writing anything, so a refused list leaves the output empty. It then makes
 * two passes in the same node order: keys after a node count, then the hierarchy by name.
 * WriteFile opens no file unless Build succeeds.
 */
#include "tools/node_anim_writer.h"

#include <cstring>

#include "tools/file_out.h"

namespace nodeanim {
namespace {

constexpr size_t kNameSize = 24;

void PutU32(std::vector<uint8_t>* o, uint32_t v) {
  for (int i = 0; i < 4; ++i) o->push_back(uint8_t(v >> (8 * i)));
}
void PutF32(std::vector<uint8_t>* o, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  PutU32(o, v);
}
// Pads with zeros to 24 bytes; a name of exactly 24 fills the field and has no terminator.
void PutName(std::vector<uint8_t>* o, const std::string& name) {
  for (size_t i = 0; i < kNameSize; ++i) o->push_back(i < name.size() ? uint8_t(name[i]) : 0);
}

}  // namespace

bool Build(const std::vector<Node>& nodes, std::vector<uint8_t>* out, std::string* error) {
  out->clear();
  for (const Node& n : nodes) {
    if (n.name.empty() || n.name.size() > kNameSize) {
      *error = "node name '" + n.name + "' is empty or longer than 24 bytes";
      return false;
    }
    for (const std::string& c : n.children) {
      bool found = false;
      // Children may be listed before or after their parent, since the search covers the full
      // list.
      for (const Node& m : nodes) found = found || m.name == c;
      if (!found) {
        *error = "child '" + c + "' of '" + n.name + "' is not a node";
        return false;
      }
    }
  }
  PutU32(out, uint32_t(nodes.size()));
  for (const Node& n : nodes) {
    PutName(out, n.name);
    for (const std::vector<Key>& ch : n.channels) {
      const std::vector<Key> rest{{0.0f, 0.0f}};
      const std::vector<Key>& keys = ch.empty() ? rest : ch;
      // Each channel is a count and then 12 bytes per key, so an empty channel takes 16 bytes.
      PutU32(out, uint32_t(keys.size()));
      for (const Key& k : keys) {
        PutF32(out, k.frame);
        PutF32(out, k.value);
        PutU32(out, 0);  // no extra word
      }
    }
  }
  for (const Node& n : nodes) {
    PutName(out, n.name);
    PutU32(out, 0);  // parent names: the reader skips them
    PutU32(out, uint32_t(n.children.size()));
    for (const std::string& c : n.children) PutName(out, c);
  }
  return true;
}

bool WriteFile(const std::string& path, const std::vector<Node>& nodes, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!Build(nodes, &bytes, error)) return false;
  return tools::WriteFileWhole(path, bytes.data(), bytes.size(), error);
}

}  // namespace nodeanim
