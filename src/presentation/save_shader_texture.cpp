/*
 * Draws the skin palettes as a grid of flat colours and exports it as a PNG. Save finds the
 * LookupMaterial on its own object, paints it into an off-screen target, copies the pixels into
 * texture and writes the file beside the preference store. Start and the space key both go through
 * Save, which returns false at the first step that fails.
 */
#include "presentation/save_shader_texture.h"

#include <algorithm>
#include <array>
#include <string>

#include "economy/skin_catalogue.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"

namespace sky {
namespace {

std::array<Color, 6> Columns(const SkinPalette& p) {
  return {p.body, p.belly, p.visor, p.visorShine, p.outline, p.accent};
}

// Edge `i` of `count` equal bands over `length` pixels, on whole pixels.
float BandEdge(int i, int count, float length) {
  // Six columns over 128 pixels have their edges at 0, 21, 42, 64, 85, 106 and 128. Neighbouring
  // bands compute the same shared edge, so rounding leaves no gap or overlap between them.
  return std::floor(length * static_cast<float>(i) / static_cast<float>(count));
}

}  // namespace

void LookupMaterial::Paint(Painter& painter, Vec2 size) const {
  const auto& skins = SkinCatalogue();
  const int rows = static_cast<int>(skins.size());
  for (int r = 0; r < rows; ++r) {
    const std::array<Color, 6> colours = Columns(skins[r].palette);
    const int cols = static_cast<int>(colours.size());
    const float y0 = BandEdge(r, rows, size.y), y1 = BandEdge(r + 1, rows, size.y);
    for (int c = 0; c < cols; ++c) {
      const float x0 = BandEdge(c, cols, size.x), x1 = BandEdge(c + 1, cols, size.x);
      const Vec2 quad[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
      // Alpha is forced to 1 so that the table holds opaque colours even where a palette colour is
      // translucent.
      painter.FillPolygon(quad, colours[c].WithAlpha(1));
    }
  }
  // Save reads the target's pixels right after this returns, so the drawing has to be finished
  // here.
  painter.Flush();
}

std::filesystem::path SaveShaderTexture::ExportPath() const {
  const std::filesystem::path& store = scene().prefs().filePath();
  if (store.empty()) return {};
  return store.parent_path() / kFileName;
}

bool SaveShaderTexture::Save() {
  const LookupMaterial* material = GetComponent<LookupMaterial>();
  if (!material) {
    ReportMissingOnce(*this, "LookupMaterial", "SaveShaderTexture has no lookup material");
    return false;
  }
  // Must come before the buffer is sized: a negative length would turn into a huge size_t.
  if (TextureLength <= 0) {
    Log::Info("SkinLut: nothing to export at a picture size of " + std::to_string(TextureLength));
    return false;
  }
  auto target = Renderer::CreateOffscreen(kTargetSize, kTargetSize);
  if (!target) return false;
  // Zero bytes are transparent pixels, which is what remains wherever the copy below does not
  // reach.
  texture = Picture{.width = TextureLength,
                    .height = TextureLength,
                    .rgba = std::vector<uint8_t>(size_t(TextureLength) * TextureLength * 4, 0)};
  target->Clear(Color::Clear());
  material->Paint(target->painter(), target->targetSize());
  const Picture drawn = target->ReadPixels();

  // The rectangle starts at the lower-left corner of both; what lies beyond the target is not
  // there to read.
  const int w = std::min(TextureLength, drawn.width);
  const int h = std::min(TextureLength, drawn.height);
  if (w < TextureLength || h < TextureLength)
    Log::Info("SkinLut: the lookup rectangle of " + std::to_string(TextureLength) + " x " +
              std::to_string(TextureLength) + " is clamped to the render target's " +
              std::to_string(drawn.width) + " x " + std::to_string(drawn.height));
  // Rows are counted from the bottom of both pictures. With a length of 64 and a target of 128, y
  // = 0 copies row 127 to row 63, and y = 63 copies row 64 to row 0. With a length of 200, only
  // rows 72 to 199 are filled.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      texture.Set(x, TextureLength - 1 - y, drawn.At(x, drawn.height - 1 - y));

  // Looked up after the copy, so texture holds the new picture even when there is nowhere to write
  // it.
  const std::filesystem::path path = ExportPath();
  if (path.empty()) {
    Log::Info("SkinLut: the store has no data folder; the lookup picture is not written");
    return false;
  }
  if (!texture.SavePng(path)) return false;
  Log::Info("SkinLut: written to " + path.string());
  return true;
}

void SaveShaderTexture::Update() {
  if (scene().input().GetKeyDown(Key::Space)) Save();
}

SaveShaderTexture& AddSkinLookupExport(Scene& scene) {
  GameObject& o = scene.CreateObject("SkinLookupExport");
  o.AddComponent<LookupMaterial>();
  auto& save = o.AddComponent<SaveShaderTexture>();
  // The whole target, so the export is the whole table.
  save.TextureLength = SaveShaderTexture::kTargetSize;
  return save;
}

}  // namespace sky
