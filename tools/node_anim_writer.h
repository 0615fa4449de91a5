// Writes node keyframe animation files (".anim.bin"): a small hierarchy of named nodes,
// each with nine channels of keys (translation x, y, z in scene units; rotation about x,
// y, z in degrees; three more channels the game reads but never evaluates). The stadium
// generator writes its animated props with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nodeanim {

struct Key {
  float frame;  // at 30 frames per second
  float value;
};

struct Node {
  std::string name;                  // at most 24 bytes
  std::vector<Key> channels[9];      // an empty channel is written as one key of value 0
  std::vector<std::string> children; // names of this node's children, in order
};

// The file image; the first node is the root. False with a reason when a name is too long
// or a child is not one of the nodes.
bool Build(const std::vector<Node>& nodes, std::vector<uint8_t>* out, std::string* error);
bool WriteFile(const std::string& path, const std::vector<Node>& nodes, std::string* error);

}  // namespace nodeanim
