#include "scenes/credits_screen.h"

#include <string>

#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "flow/level_loader.h"
#include "presentation/credits_roll.h"
#include "scenes/level_rig.h"
#include "scenes/screen_layout.h"
#include "scenes/screen_widgets.h"

namespace sky {

namespace {

struct CreditEntry {
  const char* heading;  // what it is for
  const char* name;
  const char* licence;  // or a line of thanks
};

// Who made the game and what it stands on.
constexpr CreditEntry kCredits[] = {
    {"Made by", "Skylift developers", "design, code, levels, art and sound"},
    {"Physics", "Box2D by Erin Catto", "MIT License"},
    {"Window, input, drawing, text and sound", "SDL2, SDL2_ttf, SDL2_image, SDL2_mixer",
     "zlib License"},
    {"Saved game", "SQLite", "public domain"},
    {"Level maps made with", "the Tiled map editor", "GNU GPL 2.0 or later (the editor itself)"},
    {"Map and settings files", "JSON for Modern C++ by Niels Lohmann", "MIT License"},
    {"Underneath SDL2_ttf and SDL2_image", "FreeType, libpng and zlib",
     "FreeType License, libpng License, zlib License"},
    {"Type", "DejaVu fonts",
     "Bitstream Vera Fonts License and DejaVu changes in the public domain"},
    {"And you", "Thank you for playing!", "see you in the sky"},
};

constexpr float kHeadingHeight = 56;
constexpr float kNameHeight = 66;
constexpr float kLicenceHeight = 52;
constexpr float kEntryGap = 60;
constexpr float kContentTop = 30;
// Room after the last entry, so the roll ends with the thanks in the middle of the panel.
constexpr float kContentEnd = 300;
// How far from the list's edges its lines fade, in how many bands.
constexpr float kFadeBand = 90;
constexpr int kFadeSteps = 9;

}  // namespace

void BuildCreditsScreen(Scene& scene) {
  BuildScreenStage(scene, {.seed = 20, .ground = false});

  GameObject& hud = scene.CreateObject("CreditsScreen");
  hud.AddComponent<Canvas>();
  Transform* h = &hud.transform();
  AddLabel(scene, h, "Title", RectDef::Place({0.5f, 1}, {0, -40}, {1000, 130}),
           {.text = "Credits", .fontSize = 110, .bold = true});

  GameObject& panel =
      AddPanel(scene, h, "CreditsPanel", RectDef::Place({0.5f, 0}, {0, 60}, {1500, 820}));
  GameObject& viewObject =
      CreateUiObject(scene, "CreditsView", &panel.transform(), RectDef::Fill(24));
  ScrollView& view = viewObject.AddComponent<ScrollView>();

  // The content hangs from the viewport's top edge; the roll moves it up.
  const float entryHeight = kHeadingHeight + kNameHeight + kLicenceHeight + kEntryGap;
  const float contentHeight = kContentTop + entryHeight * std::size(kCredits) + kContentEnd;
  GameObject& content = CreateUiObject(scene, "CreditsContent", &viewObject.transform(),
                                       RectDef{.anchorMin = {0, 1},
                                               .anchorMax = {1, 1},
                                               .pivot = {0.5f, 1},
                                               .sizeDelta = {0, contentHeight}});
  view.content = content.GetComponent<RectTransform>();
  RowStack rows(-kContentTop, 0);
  int i = 0;
  for (const CreditEntry& entry : kCredits) {
    const std::string n = std::to_string(i++);
    AddLabel(scene, &content.transform(), "Heading" + n,
             RectDef::Place({0.5f, 1}, {0, rows.Next(kHeadingHeight)}, {1400, kHeadingHeight}),
             {.text = entry.heading, .fontSize = 40, .color = UiPalette::kAccent});
    AddLabel(scene, &content.transform(), "Credit" + n,
             RectDef::Place({0.5f, 1}, {0, rows.Next(kNameHeight)}, {1400, kNameHeight}),
             {.text = entry.name, .fontSize = 50, .bold = true});
    AddLabel(scene, &content.transform(), "Licence" + n,
             RectDef::Place({0.5f, 1}, {0, rows.Next(kLicenceHeight)}, {1400, kLicenceHeight}),
             {.text = entry.licence, .fontSize = 36, .color = UiPalette::kTextDim});
    rows.Skip(kEntryGap);
  }
  hud.AddComponent<CreditsRoll>().view = view;
  // The lines fade out toward the list's top and bottom edges instead of being cut off there:
  // thin bands of the panel's colour, more opaque nearer the edge, over the list.
  for (int i = 0; i < kFadeSteps; ++i) {
    const float alpha = 1 - static_cast<float>(i) / kFadeSteps;
    const float step = kFadeBand / kFadeSteps;
    const ImageDef band{.color = UiPalette::kPanel.WithAlpha(alpha), .raycastTarget = false};
    CreateUiObject(scene, "FadeTop" + std::to_string(i), &panel.transform(),
                   RectDef::Place({0.5f, 1}, {0, -24 - step * i}, {1500 - 2 * 24, step}))
        .AddComponent<Image>(band);
    CreateUiObject(scene, "FadeBottom" + std::to_string(i), &panel.transform(),
                   RectDef::Place({0.5f, 0}, {0, 24 + step * i}, {1500 - 2 * 24, step}))
        .AddComponent<Image>(band);
  }

  GameObject& flow = scene.CreateObject("LevelLoader");
  LevelLoader& loader = AddLevelLoader(scene, flow, hud);
  Button& back =
      AddLabelledButton(scene, h, "BackButton", RectDef::Place({0, 1}, {40, -40}, {260, 120}),
                        "Back", {.accent = false, .fontSize = 48, .cornerRadius = 34});
  back.onClick.AddListener([&loader] { loader.LoadMenu(); });
  AddMenuKeys(hud, &back, &back);
  if (Transform* overlay = h->Find("Transition")) overlay->SetAsLastSibling();
}

}  // namespace sky
