/*
 * Each frame this picks the nearest sign, enlarges it, fills in the prompt and then checks for a
 * press. Both the frame step and the press go through the same search, so the prompt button and
 * the keys click the sign the character stands at now, not a remembered one.
 */
#include "flow/map_level_prompt.h"

#include <cmath>
#include <limits>

#include "engine/input/input.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "flow/lv_button.h"

namespace sky {

int MapLevelPrompt::Nearest() const {
  const GameObject* c = character.Get();
  if (!c) return -1;
  const Vec2 at = c->transform().position().xy();
  int best = -1;
  float bestDx = std::numeric_limits<float>::max();
  for (size_t i = 0; i < signs.size(); ++i) {
    const LvButton* lv = signs[i].level.Get();
    if (!lv) continue;
    const Vec2 foot = lv->transform().position().xy();
    const float dx = std::abs(foot.x - at.x);
    // A character standing on the sign's floor has its middle half a unit above the foot: foot y 2
    // and character y 2.5 give a difference of 0. All comparisons are strict, so of two equally
    // near signs the earlier stays.
    if (dx < reachX && std::abs(foot.y + 0.5f - at.y) < reachY && dx < bestDx) {
      bestDx = dx;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void MapLevelPrompt::Update() {
  const GameObject* panel = adPanel.Get();
  const int near = panel && panel->activeSelf() ? -1 : Nearest();
  for (size_t i = 0; i < signs.size(); ++i)
    if (Button* b = signs[i].button.Get()) {
      const float s = static_cast<int>(i) == near ? 1.15f : 1.f;
      b->transform().SetLocalScale(Vec3{s, s, 1});
    }
  if (GameObject* p = prompt.Get()) p->SetActive(near >= 0);
  if (near < 0) return;
  // Not null here: the search skips signs without a level.
  const LvButton* lv = signs[static_cast<size_t>(near)].level.Get();
  if (Text* t = label.Get())
    t->text = lv->comingSoon() ? std::string("Coming soon")
              : lv->isUnlocked ? "Play level " + std::to_string(lv->myIndex)
                               : "Unlock level " + std::to_string(lv->myIndex);
  if (Text* t = title.Get()) {
    // Level 3 reads names[2]; level 0 would wrap to a huge index, fail the bound and leave the
    // title empty.
    const auto at = static_cast<size_t>(lv->myIndex - 1);
    t->text = at < names.size() ? names[at] : std::string();
  }
  const Input& in = scene().input();
  if (in.GetKeyDown(Key::Return) || in.GetButtonDown(GamepadButton::East)) Press();
}

void MapLevelPrompt::Press() {
  const int near = Nearest();
  if (near < 0) return;
  if (Button* b = signs[static_cast<size_t>(near)].button.Get(); b && b->interactable) b->Click();
}

}  // namespace sky
