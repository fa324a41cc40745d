#pragma once
// Text: DejaVu Sans through SDL2_ttf, found at run time, and TextDraw, which draws and measures
// text in screen rectangles for the UI toolkit. Part of the render module; render.h is the
// overview.
//
//   renderer.text().Draw(Rect{40, 900, 600, 80}, "Level 3",
//                        TextStyle{.size = 48, .hAlign = HAlign::Left, .vAlign = VAlign::Top});
//
// Sizes are pixels of the target (the em height). Rectangles are target pixels with the origin at
// the bottom-left, as screen positions are everywhere else. A missing font is reported once with
// every path tried; text then draws nothing and measures as zero, and the game carries on.

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/render/render_types.h"

struct SDL_Texture;

namespace sky {

class Painter;

// A font family: the regular face and, when found, the bold one, opened at sizes on demand.
class Font {
 public:
  // Where DejaVu Sans lives on Debian and other common systems, in the order tried.
  static std::vector<std::filesystem::path> DefaultPaths(bool bold);
  // Opens the first existing file of each list. With no regular face, logs one error naming every
  // path tried and returns a font that draws nothing (ok() false). Without a bold face, bold text
  // uses the regular one.
  static std::shared_ptr<Font> Open(const std::vector<std::filesystem::path>& regular,
                                    const std::vector<std::filesystem::path>& bold = {});
  static std::shared_ptr<Font> OpenDefault() {
    return Open(DefaultPaths(false), DefaultPaths(true));
  }

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  bool ok() const;
  const std::filesystem::path& path() const;  // the regular face's file (empty if none)
  // Width and height in pixels of one line of text at a size (zero when not ok).
  Vec2 MeasureLine(std::string_view text, int pixelSize, bool bold);
  // Distance between baselines of two lines at a size.
  int LineSkip(int pixelSize, bool bold);

 private:
  friend class TextDraw;
  struct Impl;
  explicit Font(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
  float size = 32;  // pixels
  Color color = Color::White();
  HAlign hAlign = HAlign::Center;
  VAlign vAlign = VAlign::Middle;
  bool bold = false;
  bool wrap = false;      // break lines at spaces to fit the rectangle's width
  float lineSpacing = 1;  // times the font's own line distance
};

// Draws text into the current target of one SDL renderer. Each line is rendered once into a
// texture kept in a least-recently-used cache keyed by (text, size, colour, weight).
class TextDraw {
 public:
  TextDraw(Painter& painter, std::shared_ptr<Font> font = nullptr);
  ~TextDraw();
  TextDraw(const TextDraw&) = delete;
  TextDraw& operator=(const TextDraw&) = delete;

  // Lines (split at '\n', and at spaces when wrapping) aligned inside `rect`; text may run over
  // the rectangle's edges, it is not clipped.
  void Draw(const Rect& rect, std::string_view text, const TextStyle& style);
  // Size in pixels of the text's block; wrapWidth > 0 wraps as Draw would in a rect that wide.
  Vec2 Measure(std::string_view text, const TextStyle& style, float wrapWidth = 0);

  // The font in use; the default one is opened on first use.
  Font& font();
  bool available() { return font().ok(); }
  void SetFont(std::shared_ptr<Font> font);

  int cachedCount() const { return static_cast<int>(lru_.size()); }
  int cacheCapacity() const { return capacity_; }
  void SetCacheCapacity(int entries);
  void ClearCache();

 private:
  struct Key {
    std::string text;
    int size = 0;
    uint32_t rgba = 0;
    bool bold = false;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Entry {
    Key key;
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
  };
  const Entry* Lookup(const std::string& line, int size, Color color, bool bold);
  std::vector<std::string> Lines(std::string_view text, int size, bool bold, float wrapWidth);
  void Evict();

  Painter& painter_;
  std::shared_ptr<Font> font_;
  std::list<Entry> lru_;  // most recent first
  std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
  int capacity_ = 256;
};

}  // namespace sky
