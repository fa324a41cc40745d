/*
 * Finds a usable TrueType font, keeps it open at the sizes in use, and turns lines of text into
 * textures that are copied onto the render target. Draw and Measure both split their text with
 * Lines, which measures through the font, so a measured block matches the drawn one. Draw then
 * asks Lookup for each line's texture; a miss renders the line and may push out the one unused for
 * longest. Without a regular face the font reports not ok, and measuring and drawing stop early.
 * Positions have their origin at the bottom left until Draw flips them for SDL.
 */
#include "engine/render/text.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <system_error>

#include "engine/log.h"
#include "engine/render/painter.h"

namespace sky {
namespace {

// An open TTF_Font has one size here, so regular and bold at the same size take two of these
// places.
constexpr int kMaxOpenSizes = 12;
constexpr int kMaxPixelSize = 512;

// Rounds before clamping: 31.5 gives 32, while 0 or a negative size gives 1, the smallest size
// ever opened.
int PixelSize(float size) {
  return std::clamp(static_cast<int>(std::lround(size)), 1, kMaxPixelSize);
}

// Clamps first, so that a colour beyond 0 to 1 cannot wrap around in the cast: 0.5 gives 128 and
// 1.7 gives 255.
uint8_t ToByte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

}  // namespace

// ---- Font ----

struct Font::Impl {
  std::filesystem::path regular, bold;
  bool ttfStarted = false;
  struct Sized {
    int size = 0;
    bool bold = false;
    TTF_Font* font = nullptr;
    uint64_t lastUse = 0;
  };
  std::vector<Sized> sizes;
  uint64_t clock = 0;

  // Fonts must be closed before TTF_Quit, which shuts the library down when the last reference
  // goes. A failed TTF_Init holds no reference, hence the flag.
  ~Impl() {
    for (Sized& s : sizes) TTF_CloseFont(s.font);
    if (ttfStarted) TTF_Quit();
  }

  // Returns the face at this size, opening it on first use, or null when there is no regular face
  // or the file cannot be opened. The pointer belongs to this object, and a later call may close
  // it to make room, so use it at once and do not store it.
  TTF_Font* At(int size, bool wantBold) {
    if (regular.empty()) return nullptr;
    // Settled before the search, so that without a bold face, bold and regular requests share one
    // open font.
    const bool useBold = wantBold && !bold.empty();
    for (Sized& s : sizes)
      if (s.size == size && s.bold == useBold) {
        s.lastUse = ++clock;
        return s.font;
      }
    TTF_Font* f = TTF_OpenFont((useBold ? bold : regular).c_str(), size);
    if (!f) {
      Log::Error("text: cannot open " + (useBold ? bold : regular).string() + " at size " +
                 std::to_string(size) + ": " + TTF_GetError());
      return nullptr;
    }
    // Room is made only once the new font is open, so a failed open costs no font already held.
    // With 12 open, a 13th closes the one with the lowest lastUse.
    if (static_cast<int>(sizes.size()) >= kMaxOpenSizes) {
      auto oldest =
          std::min_element(sizes.begin(), sizes.end(),
                           [](const Sized& a, const Sized& b) { return a.lastUse < b.lastUse; });
      TTF_CloseFont(oldest->font);
      sizes.erase(oldest);
    }
    sizes.push_back({size, useBold, f, ++clock});
    return f;
  }
};

std::vector<std::filesystem::path> Font::DefaultPaths(bool bold) {
  const std::string file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  return {
      "/usr/share/fonts/truetype/dejavu/" + file,  // Debian, Ubuntu (fonts-dejavu-core)
      "/usr/share/fonts/dejavu/" + file,           // Fedora
      "/usr/share/fonts/TTF/" + file,              // Arch
      "/usr/share/fonts/dejavu-sans-fonts/" + file,
      "/usr/local/share/fonts/" + file,
      "/Library/Fonts/" + file,
  };
}

std::shared_ptr<Font> Font::Open(const std::vector<std::filesystem::path>& regular,
                                 const std::vector<std::filesystem::path>& bold) {
  auto impl = std::make_unique<Impl>();
  // TTF_Init counts its callers, so each font holds a reference of its own.
  if (TTF_Init() != 0) {
    Log::Error(std::string("text: cannot start SDL2_ttf: ") + TTF_GetError() +
               "; text will not be drawn");
    // The regular path is still empty here, which is what makes ok() false and At return null.
    return std::shared_ptr<Font>(new Font(std::move(impl)));
  }
  impl->ttfStarted = true;

  // The first file that exists and that FreeType accepts.
  auto pick = [](const std::vector<std::filesystem::path>& paths, std::string& problems) {
    for (const auto& p : paths) {
      // With an error code, an unreadable path counts as absent instead of throwing.
      std::error_code ec;
      if (!std::filesystem::is_regular_file(p, ec)) continue;
      // Opened only to prove that the file can be read as a font; At opens the sizes that are
      // really needed.
      if (TTF_Font* probe = TTF_OpenFont(p.c_str(), 16)) {
        TTF_CloseFont(probe);
        return p;
      }
      problems += "; " + p.string() + " is not a usable font (" + TTF_GetError() + ")";
    }
    return std::filesystem::path{};
  };
  std::string problems;
  impl->regular = pick(regular, problems);
  if (impl->regular.empty()) {
    std::string tried;
    for (const auto& p : regular) tried += (tried.empty() ? "" : ", ") + p.string();
    Log::Error("text: no font found (tried " + (tried.empty() ? std::string("no paths") : tried) +
               ")" + problems + "; text will not be drawn");
    return std::shared_ptr<Font>(new Font(std::move(impl)));
  }
  // A missing bold face is not reported, since At falls back to the regular one.
  std::string ignored;
  impl->bold = pick(bold, ignored);
  return std::shared_ptr<Font>(new Font(std::move(impl)));
}

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

bool Font::ok() const {
  return !impl_->regular.empty();
}
const std::filesystem::path& Font::path() const {
  return impl_->regular;
}

// Empty text has no width but still the font's full height, which is how Measure and Draw get the
// height of a line. The text is copied into a string because SDL_ttf needs a terminating zero,
// which a string_view does not promise.
Vec2 Font::MeasureLine(std::string_view text, int pixelSize, bool bold) {
  TTF_Font* f = impl_->At(std::clamp(pixelSize, 1, kMaxPixelSize), bold);
  if (!f) return {};
  int w = 0, h = TTF_FontHeight(f);
  if (!text.empty()) TTF_SizeUTF8(f, std::string(text).c_str(), &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

int Font::LineSkip(int pixelSize, bool bold) {
  TTF_Font* f = impl_->At(std::clamp(pixelSize, 1, kMaxPixelSize), bold);
  return f ? TTF_FontLineSkip(f) : 0;
}

// ---- TextDraw ----

size_t TextDraw::KeyHash::operator()(const Key& k) const {
  size_t h = std::hash<std::string>{}(k.text);
  h ^= std::hash<uint64_t>{}((static_cast<uint64_t>(k.rgba) << 32) |
                             (static_cast<uint64_t>(k.size) << 1) | (k.bold ? 1 : 0)) +
       0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

TextDraw::TextDraw(Painter& painter, std::shared_ptr<Font> font)
    : painter_(painter), font_(std::move(font)) {}

TextDraw::~TextDraw() {
  ClearCache();
}

Font& TextDraw::font() {
  if (!font_) font_ = Font::OpenDefault();
  return *font_;
}

// Cache keys do not name the font, so lines rendered with the old one must go, or Lookup would go
// on returning them.
void TextDraw::SetFont(std::shared_ptr<Font> font) {
  ClearCache();
  font_ = std::move(font);
}

// At least one entry is kept, so the line Lookup has just added survives the Evict that follows
// and can be returned.
void TextDraw::SetCacheCapacity(int entries) {
  capacity_ = std::max(entries, 1);
  Evict();
}

void TextDraw::ClearCache() {
  for (Entry& e : lru_) SDL_DestroyTexture(e.texture);
  lru_.clear();
  index_.clear();
}

void TextDraw::Evict() {
  while (static_cast<int>(lru_.size()) > capacity_) {
    // The index entry is erased while the list node still exists, because its key is read from
    // that node.
    SDL_DestroyTexture(lru_.back().texture);
    index_.erase(lru_.back().key);
    lru_.pop_back();
  }
}

const TextDraw::Entry* TextDraw::Lookup(const std::string& line, int size, Color color, bool bold) {
  if (line.empty()) return nullptr;
  // The key holds the rounded bytes, so colours that differ by less than a byte step share one
  // texture.
  const uint32_t rgba = (uint32_t{ToByte(color.r)} << 24) | (uint32_t{ToByte(color.g)} << 16) |
                        (uint32_t{ToByte(color.b)} << 8) | ToByte(color.a);
  Key key{line, size, rgba, bold};
  if (auto it = index_.find(key); it != index_.end()) {
    // Splicing moves the node to the front without invalidating the iterators held in index_.
    lru_.splice(lru_.begin(), lru_, it->second);
    return &lru_.front();
  }
  TTF_Font* f = font().impl_->At(size, bold);
  if (!f) return nullptr;
  // Rendered opaque; the transparency is applied once as the texture's alpha modulation, which is
  // why alpha is part of the key.
  const SDL_Color fg{ToByte(color.r), ToByte(color.g), ToByte(color.b), 255};
  SDL_Surface* surface = TTF_RenderUTF8_Blended(f, line.c_str(), fg);
  if (!surface) return nullptr;  // nothing to show (only zero-width characters)
  SDL_Texture* texture = SDL_CreateTextureFromSurface(painter_.sdl(), surface);
  const int w = surface->w, h = surface->h;
  SDL_FreeSurface(surface);
  if (!texture) {
    Log::Error(std::string("text: cannot make a texture for '") + line + "': " + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureAlphaMod(texture, ToByte(color.a));
  lru_.push_front(Entry{key, texture, w, h});
  index_.emplace(std::move(key), lru_.begin());
  Evict();
  // Valid until the next Lookup, which may evict this entry; Draw copies each line before it asks
  // for another.
  return &lru_.front();
}

std::vector<std::string> TextDraw::Lines(std::string_view text, int size, bool bold,
                                         float wrapWidth) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The `<=` keeps the empty line after a final newline: "a\n" gives "a" and "", and empty text
  // gives one empty line.
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view paragraph = text.substr(start, end - start);
    if (wrapWidth <= 0) {
      lines.emplace_back(paragraph);
    } else {
      // Greedy: as many words as fit; a word wider than the line stands alone.
      std::string line;
      size_t w = 0;
      while (w <= paragraph.size()) {
        const size_t space = std::min(paragraph.find(' ', w), paragraph.size());
        const std::string_view word = paragraph.substr(w, space - w);
        // The whole candidate is measured, not the sum of its words, so spaces and kerning count.
        // If "aa bb" is 90 wide and "aa bb cc" 130, a width of 100 gives "aa bb" and "cc".
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (!line.empty() && font().MeasureLine(candidate, size, bold).x > wrapWidth) {
          lines.push_back(std::move(line));
          line = std::string(word);
        } else {
          line = std::move(candidate);
        }
        w = space + 1;
      }
      lines.push_back(std::move(line));
    }
    start = end + 1;
  }
  return lines;
}

Vec2 TextDraw::Measure(std::string_view text, const TextStyle& style, float wrapWidth) {
  if (text.empty() || !font().ok()) return {};
  const int px = PixelSize(style.size);
  const std::vector<std::string> lines = Lines(text, px, style.bold, wrapWidth);
  float width = 0;
  for (const std::string& line : lines)
    width = std::max(width, font().MeasureLine(line, px, style.bold).x);
  const float skip = static_cast<float>(font().LineSkip(px, style.bold)) * style.lineSpacing;
  const float height = font().MeasureLine("", px, style.bold).y;
  // Only the gaps between lines use the skip: three lines with a skip of 40 and a height of 38
  // give 2 * 40 + 38 = 118.
  return {width, skip * static_cast<float>(lines.size() - 1) + height};
}

void TextDraw::Draw(const Rect& rect, std::string_view text, const TextStyle& style) {
  if (text.empty() || style.color.a <= 0 || !font().ok()) return;
  const int px = PixelSize(style.size);
  const std::vector<std::string> lines = Lines(text, px, style.bold, style.wrap ? rect.width : 0);
  const float skip = static_cast<float>(font().LineSkip(px, style.bold)) * style.lineSpacing;
  const float lineHeight = font().MeasureLine("", px, style.bold).y;
  const float block = skip * static_cast<float>(lines.size() - 1) + lineHeight;

  float top = rect.y + rect.height;  // screen y of the block's top edge
  // Centres the block: with rect.y 100, height 80 and a block of 40, top is 160, so the text spans
  // 120 to 160.
  if (style.vAlign == VAlign::Middle) top = rect.y + (rect.height + block) * 0.5f;
  if (style.vAlign == VAlign::Bottom) top = rect.y + block;

  painter_.Flush();  // whatever was painted before lies under the text
  const float targetHeight = painter_.targetSize().y;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Entry* e = Lookup(lines[i], px, style.color, style.bold);
    if (!e) continue;
    float x = rect.x;
    if (style.hAlign == HAlign::Center)
      x = rect.x + (rect.width - static_cast<float>(e->width)) * 0.5f;
    if (style.hAlign == HAlign::Right) x = rect.x + rect.width - static_cast<float>(e->width);
    // SDL counts y downwards from the top: on a target 1080 high, a top of 160 gives 920, and a
    // second line with a skip of 40 gives 960.
    const float y = targetHeight - (top - skip * static_cast<float>(i));
    // Whole pixels and the texture's own size keep the glyphs from being resampled.
    const SDL_Rect dst{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), e->width,
                       e->height};
    SDL_RenderCopy(painter_.sdl(), e->texture, nullptr, &dst);
  }
}

}  // namespace sky
