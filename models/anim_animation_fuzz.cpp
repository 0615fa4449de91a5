// Fuzz target over the ball parks' node animations (".anim.bin", read by
// AnimAnimation::Load): the input after its first byte is the file, put on a disc and loaded
// as a park's props load theirs; a file that loads is played as the props play: an instance
// made, set to a time, stepped forward and back, its matrices evaluated, its nodes looked up
// by name, and bound again. The first byte chooses the times. With KORVO_FUZZ_SEEDS=<folder>
// it writes the sample parks' animations, made by mkstadiums's own writer, and ends.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/fuzz_disc.h"
#include "models/anim_animation.h"
#include "platform/fuzz_seeds.h"
#include "tools/stadium_park.h"
#include "tools/texdict_writer.h"
#include "vevuz/src/plcore/bamatrix.h"

namespace {

void WriteSeeds(const std::string& folder) {
  const std::string scratch = folder + "/scratch";
  std::filesystem::create_directories(scratch);
  // The park writer draws on the engine, as mkstadiums starts it.
  if (!texdict::EngineStart(true)) {
    std::fprintf(stderr, "anim_animation_fuzz: the engine does not start\n");
    return;
  }
  park::Generator generator(scratch);
  std::string error;
  int n = 0;
  if (generator.Ready(&error)) {
    std::vector<park::File> files = generator.Folder(0, false, &error);
    for (park::File& f : generator.SharedFiles(&error)) files.push_back(std::move(f));
    for (const park::File& f : files)
      if (f.name.size() > 9 && f.name.compare(f.name.size() - 9, 9, ".anim.bin") == 0)
        fuzzdisc::SeedWrite(folder, "anim" + std::to_string(n++), uint8_t(n * 29), f.bytes);
  }
  if (n == 0) std::fprintf(stderr, "anim_animation_fuzz: no seeds: %s\n", error.c_str());
  std::filesystem::remove_all(scratch);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzseeds::WriteIfAsked(WriteSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 200000) return 0;
  if (!fuzzdisc::Use({{"DATA/STADIUMS/D/FUZ/FUZZ.ANI", std::vector<uint8_t>(data + 1, data + size)}})) return 0;
  AnimAnimation animation;
  if (!animation.Load("data/stadiums/d/FUZ/fuzz.ani")) return 0;
  AnimInstance* instance = animation.CreateInstance();
  if (instance == nullptr) return 0;
  std::vector<Matrix> out(size_t(animation.nodeCount) + 1);
  Matrix parent{};
  parent.right.x = parent.up.y = parent.at.z = 1.0f;
  instance->SetBase(&parent, out.data());
  const float step = float(data[0] % 31) / 30.0f;
  instance->SetTime(float(data[0]) - 128.0f);
  for (int i = 0; i < 40; ++i) {
    instance->AddTime(i % 7 == 6 ? -step : step);
    instance->EvaluateMatrices(animation.nodeCount + 1);
  }
  for (int i = 0; i < animation.nodeCount && i < 64; ++i) (void)instance->FindNode(animation.matrices[i].name);
  animation.BindInstance(instance);
  instance->EvaluateMatrices(animation.nodeCount);
  delete instance;
  return 0;
}
