/*
 * Lets keys, a gamepad and the mouse wheel work the menus. Once per call, Process scrolls the view
 * under the pointer, finds the live scope that is drawn last, and carries out at most one action
 * for it: cancel, submit, tab or a direction, in that order of preference. The scope remembers its
 * focused control and picks another when that one can no longer take focus. Neighbours and reading
 * order are judged in reference pixels, while scrolling into view and the ring use screen
 * rectangles. Process decides whether the ring shows, and Draw only reads that flag.
 */
#include "engine/ui/focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input/input.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace sky {
namespace {

// Light on the dark panels and apart from the accent of the main buttons.
constexpr UiColor kRingColor = UiPalette::kText;

bool LiveScope(const GameObject& o) {
  const FocusScope* s = o.GetComponent<FocusScope>();
  return s && s->isLive();
}

// Lists built from this test hold only controls with a RectTransform, which ReferenceOf relies on.
// Being scrolled out of view is not tested, since Focus scrolls the control in.
bool IsFocusable(const Selectable& s) {
  if (!s.isLive() || !s.interactable) return false;
  const RectTransform* rt = s.rectTransform();
  if (!rt) return false;
  const UiRect r = rt->ReferenceRect();
  return r.width > 0 && r.height > 0;
}

// Walks parents before children, and an inactive object rules out its whole subtree. isScope is
// true only for the starting object, as its own scope would otherwise end the walk at once. An
// inner scope that is not live does not stop the walk, so its controls count for the outer one.
void CollectFocusable(const GameObject& o, bool isScope, std::vector<Selectable*>& out) {
  if (!o.activeSelf() || o.destroyed()) return;
  if (!isScope && LiveScope(o)) return;  // an inner menu keeps its own controls
  if (Selectable* s = o.GetComponent<Selectable>(); s && IsFocusable(*s)) out.push_back(s);
  for (Transform* child : o.transform().children())
    CollectFocusable(child->gameObject(), false, out);
}

// The last live scope in drawing order below `o` (a canvas draws its own subtree).
void LastScope(GameObject& o, bool isRoot, FocusScope*& found) {
  if (!o.activeSelf() || o.destroyed()) return;
  if (!isRoot && o.GetComponent<Canvas>()) return;
  // Each later find replaces the earlier one, so a scope nested in another wins over it.
  if (FocusScope* s = o.GetComponent<FocusScope>(); s && s->isLive()) found = s;
  for (Transform* child : o.transform().children()) LastScope(child->gameObject(), false, found);
}

// Needs a control with a RectTransform; there is no null check.
UiRect ReferenceOf(const Selectable& s) {
  return s.rectTransform()->ReferenceRect();
}

// Calls Click directly, without a finger, so the pressed tint does not appear. Other controls,
// such as sliders, ignore submit.
void Press(Selectable& s) {
  if (auto* b = dynamic_cast<Button*>(&s))
    b->Click();
  else if (auto* t = dynamic_cast<Toggle*>(&s))
    t->Click();
}

// A slider takes left and right as value steps (a twentieth of its range, one at least for
// whole numbers).
bool StepSlider(Selectable& s, int sign) {
  auto* slider = dynamic_cast<Slider*>(&s);
  if (!slider) return false;
  // A range of 0..1 steps by 0.05. With whole numbers 0..100 steps by 5, while 0..5 gives 0.25,
  // which rounds to 0 and is raised to 1 so that the slider can move.
  float step = (slider->maxValue() - slider->minValue()) / 20;
  if (slider->wholeNumbers()) step = std::max(1.f, std::round(step));
  slider->SetValue(slider->value() + step * static_cast<float>(sign));
  // True even when the value is already at its end, so left and right never carry focus off a
  // slider.
  return true;
}

}  // namespace

// ---- FocusScope ----

std::vector<Selectable*> FocusScope::Focusable() const {
  std::vector<Selectable*> out;
  if (isLive()) CollectFocusable(gameObject(), true, out);
  return out;
}

// Reading the focus can also change it. The remembered control stays if it is still focusable;
// otherwise firstSelected is tried, then the first in reading order, and with no controls the
// focus is emptied. A focus picked here is not scrolled into view, unlike one set by Focus.
Selectable* FocusScope::focused() {
  const std::vector<Selectable*> controls = Focusable();
  const auto has = [&](Selectable* s) {
    return s && std::find(controls.begin(), controls.end(), s) != controls.end();
  };
  if (has(focused_.Get())) return focused_.Get();
  if (has(firstSelected.Get())) {
    focused_ = *firstSelected.Get();
  } else if (!controls.empty()) {
    focused_ = *ReadingOrder(controls).front();
  } else {
    focused_ = Ref<Selectable>();
  }
  return focused_.Get();
}

void FocusScope::Focus(Selectable* s) {
  // FocusNeighbour returns null when nothing lies that way, and the focus then stays put.
  if (!s) return;
  const std::vector<Selectable*> controls = Focusable();
  if (std::find(controls.begin(), controls.end(), s) == controls.end()) return;
  focused_ = *s;
  RevealInScrollViews(*s);
}

void FocusScope::OnLiveChanged(bool live) {
  // A menu shown again starts from its first choice, not where it was left.
  if (live) focused_ = Ref<Selectable>();
}

// ---- Geometry ----

Selectable* FocusNeighbour(const std::vector<Selectable*>& controls, const Selectable& from,
                           Vec2 direction) {
  // Expects direction to be a unit step along one axis, with y pointing up; ahead and aside are
  // distances only then.
  const UiRect a = ReferenceOf(from);
  const Vec2 c = a.center();
  const bool horizontal = direction.x != 0;
  // Controls that overlap the focused one across the direction of travel are in line with it
  // (a button wide enough to sit under two others is below both). The nearest in line wins,
  // the better centred on a tie; only with none in line does the nearest aside count.
  Selectable* best = nullptr;
  bool bestInLine = false;
  float bestScore = std::numeric_limits<float>::max();
  for (Selectable* s : controls) {
    if (s == &from) continue;
    const UiRect b = ReferenceOf(*s);
    const Vec2 d = b.center() - c;
    const float ahead = d.x * direction.x + d.y * direction.y;
    // Leaves out controls behind, level with, or no more than one reference pixel ahead of the
    // focused one.
    if (ahead <= 1) continue;
    const float aside = std::abs(d.x * direction.y - d.y * direction.x);
    const float overlap = horizontal ? std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y)
                                     : std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const bool inLine = overlap > 0;
    if (bestInLine && !inLine) continue;
    // In line, distance decides and centring merely breaks near ties: 200 ahead and 50 aside
    // scores 200.5. Out of line, sideways distance costs double: 100 ahead and 40 aside scores
    // 180.
    const float score = inLine ? ahead + aside * 0.01f : ahead + 2 * aside;
    // The first control in line replaces one that is not, whatever the scores, so 200.5 in line
    // beats 180 aside. Equal scores keep the earlier control.
    if ((inLine && !bestInLine) || score < bestScore) {
      bestScore = score;
      best = s;
      bestInLine = inLine;
    }
  }
  return best;
}

std::vector<Selectable*> ReadingOrder(std::vector<Selectable*> controls) {
  std::stable_sort(controls.begin(), controls.end(), [](Selectable* a, Selectable* b) {
    return ReferenceOf(*a).center().y > ReferenceOf(*b).center().y;
  });
  // Rows: a control whose centre lies within the first one's height belongs to its row.
  std::vector<Selectable*> out;
  size_t rowStart = 0;
  while (rowStart < controls.size()) {
    const UiRect first = ReferenceOf(*controls[rowStart]);
    // Starting one past the first control gives each row at least one member, so the outer loop
    // moves on even when heights are zero. Rows are measured from their first control, not the
    // previous one, so a gentle slope does not chain into one row. With a first centre at 500 and
    // height 60, a centre at 480 joins and one at 470 starts a new row.
    size_t end = rowStart + 1;
    while (end < controls.size() &&
           first.center().y - ReferenceOf(*controls[end]).center().y < first.height * 0.5f)
      ++end;
    std::stable_sort(controls.begin() + static_cast<std::ptrdiff_t>(rowStart),
                     controls.begin() + static_cast<std::ptrdiff_t>(end),
                     [](Selectable* a, Selectable* b) {
                       return ReferenceOf(*a).center().x < ReferenceOf(*b).center().x;
                     });
    out.insert(out.end(), controls.begin() + static_cast<std::ptrdiff_t>(rowStart),
               controls.begin() + static_cast<std::ptrdiff_t>(end));
    rowStart = end;
  }
  return out;
}

// Works outwards through nested scroll views and stops at the canvas.
void RevealInScrollViews(Selectable& control) {
  for (Transform* t = control.transform().parent(); t; t = t->parent()) {
    GameObject& o = t->gameObject();
    if (o.GetComponent<Canvas>()) break;
    ScrollView* sv = o.GetComponent<ScrollView>();
    const RectTransform* viewRt = o.GetComponent<RectTransform>();
    if (!sv || !sv->isLive() || !viewRt) continue;
    const UiRect v = viewRt->ScreenRect();
    // Read again for each view, so an outer one works from where the control is by then.
    const UiRect r = control.rectTransform()->ScreenRect();
    Vec2 move{};
    // Moves just far enough: a view spanning 100..500 and a control spanning 450..550 give -50.
    // The left and bottom tests come second and overwrite, so a control that sticks out on both
    // sides is lined up by its left or bottom edge.
    if (r.x + r.width > v.x + v.width) move.x = (v.x + v.width) - (r.x + r.width);
    if (r.x < v.x) move.x = v.x - r.x;
    if (r.y + r.height > v.y + v.height) move.y = (v.y + v.height) - (r.y + r.height);
    if (r.y < v.y) move.y = v.y - r.y;
    const float scale = viewRt->ScreenScale();
    // Dividing by the scale turns screen pixels into the view's own units: 50 pixels at scale 0.5
    // are 100.
    if ((move.x != 0 || move.y != 0) && scale > 0) sv->ScrollBy(move / scale);
  }
}

// ---- FocusNavigator ----

FocusScope* FocusNavigator::ActiveScope(Scene& scene) {
  FocusScope* found = nullptr;
  // The result carries over from canvas to canvas, so a scope in a later one replaces those before
  // it.
  for (Canvas* c : UiSystem::Canvases(scene)) LastScope(c->gameObject(), true, found);
  return found;
}

// When several go down together, the first in the order left, right, up, down wins. The stick is
// missing because it has no press event; Process notices it through a change in HeldDirection.
FocusNavigator::Dir FocusNavigator::PressedDirection(const Input& in) const {
  if (in.GetKeyDown(Key::Left) || in.GetButtonDown(GamepadButton::DpadLeft)) return Dir::Left;
  if (in.GetKeyDown(Key::Right) || in.GetButtonDown(GamepadButton::DpadRight)) return Dir::Right;
  if (in.GetKeyDown(Key::Up) || in.GetButtonDown(GamepadButton::DpadUp)) return Dir::Up;
  if (in.GetKeyDown(Key::Down) || in.GetButtonDown(GamepadButton::DpadDown)) return Dir::Down;
  return Dir::None;
}

FocusNavigator::Dir FocusNavigator::HeldDirection(const Input& in) const {
  if (in.GetKey(Key::Left) || in.GetButton(GamepadButton::DpadLeft)) return Dir::Left;
  if (in.GetKey(Key::Right) || in.GetButton(GamepadButton::DpadRight)) return Dir::Right;
  if (in.GetKey(Key::Up) || in.GetButton(GamepadButton::DpadUp)) return Dir::Up;
  if (in.GetKey(Key::Down) || in.GetButton(GamepadButton::DpadDown)) return Dir::Down;
  const float x = in.GetAxis(GamepadAxis::LeftX), y = in.GetAxis(GamepadAxis::LeftY);
  // Inside the threshold the stick counts as centred. Beyond it the larger axis decides, and an
  // exact diagonal goes sideways.
  if (std::max(std::abs(x), std::abs(y)) < kStickThreshold) return Dir::None;
  if (std::abs(x) >= std::abs(y)) return x < 0 ? Dir::Left : Dir::Right;
  return y > 0 ? Dir::Up : Dir::Down;
}

void FocusNavigator::Wheel(Scene& scene) {
  const Input& in = scene.input();
  const Vec2 wheel = in.scrollDelta();
  if (wheel.x == 0 && wheel.y == 0) return;
  GameObject* hit = UiSystem::Raycast(scene, in.pointerPosition());
  // Climbs from whatever is under the pointer to the nearest scroll view that accepts input.
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
    ScrollView* sv = t->gameObject().GetComponent<ScrollView>();
    if (!sv || !sv->isLive() || !sv->IsInteractable()) continue;
    // Turning the wheel toward you brings up what lies below; a list that only runs sideways
    // takes the wheel sideways.
    Vec2 move{-wheel.x * kWheelStep, -wheel.y * kWheelStep};
    if (!sv->vertical && sv->horizontal && wheel.x == 0) move = {wheel.y * kWheelStep, 0};
    sv->ScrollBy(move);
    // Stops at that view, so outer ones do not move even if this one has reached its end.
    return;
  }
}

void FocusNavigator::Process(Scene& scene, float unscaledDt) {
  Input& in = scene.input();
  // Comes before the key handling, so a key used in the same frame brings the ring back.
  if (in.AnyTouchBegan()) ringShown_ = false;
  Wheel(scene);

  FocusScope* scope = ActiveScope(scene);
  const Dir pressed = PressedDirection(in);
  const Dir heldNow = HeldDirection(in);
  // A direction steps once when it starts, then repeats while held.
  Dir step = Dir::None;
  // A new press counts even if the held direction is the same, as when D-pad left joins the left
  // key. Letting go also lands here: the timer resets and the step stays None.
  if (pressed != Dir::None || heldNow != held_) {
    held_ = heldNow;
    heldFor_ = 0;
    nextRepeat_ = kRepeatDelay;
    step = pressed != Dir::None ? pressed : heldNow;
  } else if (held_ != Dir::None) {
    heldFor_ += unscaledDt;
    if (heldFor_ >= nextRepeat_) {
      // Adds to the old mark instead of restarting from heldFor_, so frame length does not slow
      // the average pace. A call gives at most one step, so a long frame is made up over the
      // following ones.
      nextRepeat_ += kRepeatInterval;
      step = held_;
    }
  }
  // The timing above runs even without a scope, so a direction already held when a menu opens is
  // not taken for a new press, though it can still repeat.
  if (!scope || scope->holdKeys) return;

  // Read into locals before the presses are taken further down.
  const bool tab = in.GetKeyDown(Key::Tab);
  const bool submit = in.GetKeyDown(Key::Return) || in.GetKeyDown(Key::KeypadEnter) ||
                      in.GetKeyDown(Key::Space) || in.GetButtonDown(GamepadButton::South);
  Button* back = scope->cancelButton.Get();
  // A cancel button that is hidden or disabled counts as none, and Escape and East are then left
  // for other listeners.
  if (back && (!back->isLive() || !back->interactable)) back = nullptr;
  const bool cancel = back && (in.GetKeyDown(Key::Escape) || in.GetButtonDown(GamepadButton::East));
  if (step == Dir::None && !tab && !submit && !cancel) return;

  // The menu owns these presses now: nothing behind it hears them.
  for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down, Key::Tab, Key::Return, Key::KeypadEnter,
                Key::Space})
    in.TakeKeyDown(k);
  // The whole set is taken, not just the press that is acted on, so a second key in the same frame
  // does not reach what lies behind.
  for (GamepadButton b : {GamepadButton::DpadLeft, GamepadButton::DpadRight, GamepadButton::DpadUp,
                          GamepadButton::DpadDown, GamepadButton::South})
    in.TakeButtonDown(b);
  if (cancel) {
    in.TakeKeyDown(Key::Escape);
    in.TakeButtonDown(GamepadButton::East);
  }
  ringShown_ = true;

  Selectable* current = scope->focused();
  // Tested before the null check on current, so cancel works in a menu with nothing to focus.
  if (cancel) {
    back->Click();
    // Nothing touches the scope after the click, since its listeners may have closed the menu.
    return;
  }
  if (!current) return;
  if (submit) {
    Press(*current);
    return;
  }
  const std::vector<Selectable*> controls = scope->Focusable();
  if (tab) {
    const std::vector<Selectable*> order = ReadingOrder(controls);
    const auto at = std::find(order.begin(), order.end(), current);
    const auto n = static_cast<std::ptrdiff_t>(order.size());
    std::ptrdiff_t i = at - order.begin();
    const bool reverse = in.GetKey(Key::LeftShift) || in.GetKey(Key::RightShift);
    // The remainder of a negative number is negative in C++, hence the added n. With 4 controls,
    // going back from 0 gives -1, then 3; going on from 3 gives 0. The list holds at least
    // current, so n is not zero.
    i = ((reverse ? i - 1 : i + 1) % n + n) % n;
    scope->Focus(order[static_cast<size_t>(i)]);
    return;
  }
  // Sliders use up left and right, so only up, down or tab leave one.
  if ((step == Dir::Left || step == Dir::Right) && StepSlider(*current, step == Dir::Left ? -1 : 1))
    return;
  const Vec2 dir = step == Dir::Left    ? Vec2{-1, 0}
                   : step == Dir::Right ? Vec2{1, 0}
                   : step == Dir::Up    ? Vec2{0, 1}
                                        : Vec2{0, -1};
  scope->Focus(FocusNeighbour(controls, *current, dir));
}

void FocusNavigator::Draw(Scene& scene, UiPainter& painter) {
  if (!ringShown_) return;
  FocusScope* scope = ActiveScope(scene);
  if (!scope || scope->holdKeys) return;
  // Can pick a new control if the old one has gone since Process ran, so the ring does not sit on
  // a dead one.
  Selectable* s = scope->focused();
  if (!s) return;
  const RectTransform* rt = s->rectTransform();
  const float scale = rt->ScreenScale();
  const float pad = 10 * scale, width = 7 * scale;
  const UiRect r = rt->ScreenRect();
  const UiRect ring{r.x - pad, r.y - pad, r.width + 2 * pad, r.height + 2 * pad};
  // Cut to the scroll views around it (with room for the ring itself).
  std::optional<UiRect> clip;
  for (Transform* t = s->transform().parent(); t; t = t->parent()) {
    GameObject& o = t->gameObject();
    if (o.GetComponent<Canvas>()) break;
    const ScrollView* sv = o.GetComponent<ScrollView>();
    const RectTransform* vrt = o.GetComponent<RectTransform>();
    if (!sv || !sv->isLive() || !vrt) continue;
    UiRect v = vrt->ScreenRect();
    v = {v.x - pad, v.y - pad, v.width + 2 * pad, v.height + 2 * pad};
    // Nested views narrow the clip to their common part; with no scroll view it stays unset and
    // nothing is cut.
    clip = clip ? Intersect(*clip, v) : v;
  }
  painter.SetClip(clip);
  const Image* look = s->targetGraphic ? s->targetGraphic.Get() : s->GetComponent<Image>();
  if (look && look->look == ImageLook::Circle) {
    painter.StrokeCircle(ring.center(), std::min(ring.width, ring.height) * 0.5f, width,
                         kRingColor);
  } else {
    // Adding the pad keeps the ring's corners parallel to the picture's: at scale 1 a corner
    // radius of 12 gives 22, and a square picture gets 10.
    const float radius =
        (look && look->look == ImageLook::Rounded ? look->cornerRadius : 0) * rt->ScreenScale() +
        pad;
    painter.StrokeRoundedRect(ring, radius, width, kRingColor);
  }
  // Lifts the clip so that later drawing with this painter is not cut.
  painter.SetClip(std::nullopt);
}

}  // namespace sky
