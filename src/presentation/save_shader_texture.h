#pragma once
// Development tools for the skins' colour lookup table (the exported "SkinLut.png" picture):
//
// - LookupMaterial, on an object, is the material that draws the table: each skin a band of rows
//   in catalogue order, each of its palette colours a band of columns (body, belly, visor, visor
//   shine, outline, accent), filling whatever target it is drawn into.
// - SaveShaderTexture on the same object renders that material into a 128 x 128 off-screen
//   target, copies a TextureLength x TextureLength rectangle from its lower-left corner into a
//   picture of that size and writes it as a PNG in the data folder, once before its first frame
//   and again on every frame in which the space key went down. A rectangle larger than the
//   target is clamped to the target (and says so in the log): the rest of the picture stays
//   clear. A store kept in memory has no data folder, and a folder that cannot be written loses
//   the export; either is logged and the game goes on. The map adds it to --dev runs only.

#include <cstdint>
#include <filesystem>

#include "engine/object.h"
#include "engine/render/render.h"

namespace sky {

class LookupMaterial : public Component {
 public:
  // Paints the table over a target of `size` pixels (origin top-left, as the painter has it).
  void Paint(Painter& painter, Vec2 size) const;
};

class SaveShaderTexture : public Behaviour {
 public:
  static constexpr int kTargetSize = 128;  // the off-screen target's edge, pixels
  static constexpr const char* kFileName = "SkinLut.png";

  int TextureLength = 1024;  // edge of the exported square picture, pixels
  Picture texture;           // the last export

  // One export; true when the file was written.
  bool Save();
  // Where Save writes: the data folder of the store's file; empty for a store kept in memory.
  std::filesystem::path ExportPath() const;

  void Start() override { Save(); }
  void Update() override;
};

// A --dev object drawing the skin table with its exporter, under `scene`'s root.
SaveShaderTexture& AddSkinLookupExport(class Scene& scene);

}  // namespace sky
