/*
 * Flattens each canvas's object tree into a list in drawing order and uses that order for both
 * painting and touching. Draw walks it forward and Raycast walks it backward, so whatever is
 * painted last is touched first. A press becomes a capture, which ties one finger to the widgets
 * that accepted it until the finger lifts, is cancelled or is handed to a scroll view.
 * ProcessInput drops stale captures before it feeds in new touches, then runs focus, per-frame
 * widget work and tints. Node lists are short-lived snapshots with raw pointers, while captures
 * last across frames and therefore hold Refs.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/controls.h"
#include "engine/ui/scroll_view.h"

namespace sky {

namespace {

// A component that is present but not live counts as missing, so a ScrollView or Mask in that
// state stops cutting its children.
template <class T>
T* LiveComponent(const GameObject& o) {
  T* c = o.GetComponent<T>();
  return c && c->isLive() ? c : nullptr;
}

// Liveness is tested just before each call, so a widget switched off by an earlier widget's
// callback is passed over.
template <class Fn>
void ForEachLiveWidget(const GameObject& o, Fn&& fn) {
  for (const auto& c : o.components())
    if (auto* u = As<UiComponent>(c.get()); u && u->isLive()) fn(*u);
}

// ---- The tree as the traversals see it ----

// One shown object with a rectangle, with the viewports and masks that cut it.
struct Node {
  GameObject* object = nullptr;
  UiRect screen;
  // Screen pixels per reference pixel for this object's sizes; the painter receives sizes already
  // multiplied by it.
  float scale = 1;
  std::optional<UiRect> clip;  // the scroll-view viewports above, intersected
  std::vector<UiRect> masks;   // the masks above, outermost first
  // Set when the object's own mask hides its picture; the mask still cuts the children.
  bool hideMaskGraphic = false;
};

// Walks depth first and adds a parent before its children, which is what makes the output order
// the drawing order.
class Collector {
 public:
  Collector(Canvas& canvas, std::vector<Node>& out, std::vector<GameObject*>* missingRects)
      : canvas_(canvas), out_(out), missing_(missingRects) {
    origin_ = canvas.ScreenRect().min();
    scale_ = canvas.ScaleFactor();
  }

  void Run() {
    Visit(canvas_.gameObject(), RectTransform::Layout::Root(canvas_.ReferenceRect()), std::nullopt,
          {}, true);
  }

 private:
  // With origin (0, 60) and scale 0.5, the reference rectangle {100, 200, 300, 80} becomes {50,
  // 160, 150, 40} on screen.
  UiRect ToScreen(const UiRect& r) const {
    return {origin_.x + r.x * scale_, origin_.y + r.y * scale_, r.width * scale_,
            r.height * scale_};
  }

  // clip and masks are passed by value: what one object adds reaches its own descendants but not
  // its siblings.
  void Visit(GameObject& o, const RectTransform::Layout& parent, std::optional<UiRect> clip,
             std::vector<UiRect> masks, bool isRoot) {
    // A hidden object ends the descent for its whole subtree, so testing each object's own flag is
    // enough.
    if (!o.activeSelf() || o.destroyed()) return;
    if (!isRoot && o.GetComponent<Canvas>()) return;  // a canvas of its own draws by itself
    const RectTransform* rt = o.GetComponent<RectTransform>();
    // The canvas object uses the root layout even if it has a RectTransform. An object without one
    // passes its parent's layout on, so its children are placed as if they hung directly under
    // that parent.
    const RectTransform::Layout mine = isRoot || !rt ? parent : parent.Child(*rt);
    if (isRoot || rt) {
      Node n;
      n.object = &o;
      n.screen = ToScreen(mine.reference);
      // Sizes such as radii need a single factor, so the smaller axis is taken: canvas scale 1.5
      // with child scale (-2, 0.5) gives 0.75. The absolute value keeps mirrored objects positive.
      n.scale = scale_ * std::min(std::abs(mine.childScale.x), std::abs(mine.childScale.y));
      // The node copies clip and masks before this object adds its own, so a mask or scroll view
      // never cuts its own widgets, just those below it.
      n.clip = clip;
      n.masks = masks;
      const Mask* mask = LiveComponent<Mask>(o);
      n.hideMaskGraphic = mask && !mask->showMaskGraphic;
      // Nested viewports intersect. An empty overlap stays a zero-sized rectangle, because nullopt
      // would mean uncut.
      if (LiveComponent<ScrollView>(o)) clip = clip ? Intersect(*clip, n.screen) : n.screen;
      if (mask) masks.push_back(n.screen);
      out_.push_back(std::move(n));
    } else if (missing_) {
      // Plain grouping objects without a rectangle are normal; one is reported just when it
      // carries a live widget that can't be placed.
      bool hasWidget = false;
      ForEachLiveWidget(o, [&](UiComponent&) { hasWidget = true; });
      if (hasWidget) missing_->push_back(&o);
    }
    for (Transform* child : o.transform().children())
      Visit(child->gameObject(), mine, clip, masks, false);
  }

  Canvas& canvas_;
  std::vector<Node>& out_;
  std::vector<GameObject*>* missing_;
  Vec2 origin_{};
  float scale_ = 1;
};

// Rebuilt from the current state on each call, so later moves or hiding don't show in a list
// already taken. Draw is the caller that asks for missingRects.
std::vector<Node> Collect(Canvas& canvas, std::vector<GameObject*>* missingRects = nullptr) {
  std::vector<Node> nodes;
  Collector(canvas, nodes, missingRects).Run();
  return nodes;
}

// ---- Masks ----

enum class MaskRule { Ignore, Inside, Outside, Nothing };

MaskRule RuleOf(StencilCompare c) {
  switch (c) {
    case StencilCompare::Always:
      return MaskRule::Ignore;
    case StencilCompare::Never:
      return MaskRule::Nothing;
    case StencilCompare::Equal:
    case StencilCompare::LessEqual:
    case StencilCompare::GreaterEqual:
      return MaskRule::Inside;
    case StencilCompare::NotEqual:
    case StencilCompare::Less:
    case StencilCompare::Greater:
      return MaskRule::Outside;
  }
  return MaskRule::Ignore;
}

// `from` minus `hole`: up to four rectangles (below, above, left, right of the hole).
std::vector<UiRect> Subtract(const UiRect& from, const UiRect& hole) {
  // Without an overlap the hole removes nothing and the rectangle comes back whole.
  if (!Overlaps(from, hole)) return {from};
  std::vector<UiRect> out;
  const float top = from.y + from.height, right = from.x + from.width;
  const float holeTop = hole.y + hole.height, holeRight = hole.x + hole.width;
  // Taking {20, 30, 40, 50} out of {0, 0, 100, 100} leaves {0, 0, 100, 30} below, {0, 80, 100, 20}
  // above, {0, 30, 20, 50} left and {60, 30, 40, 50} right.
  if (hole.y > from.y) out.push_back({from.x, from.y, from.width, hole.y - from.y});
  if (holeTop < top) out.push_back({from.x, holeTop, from.width, top - holeTop});
  // The side pieces are limited to the hole's rows. Otherwise they would overlap the full-width
  // pieces, and a translucent widget would be blended twice there.
  const float y0 = std::max(from.y, hole.y), y1 = std::min(top, holeTop);
  if (hole.x > from.x) out.push_back({from.x, y0, hole.x - from.x, y1 - y0});
  if (holeRight < right) out.push_back({holeRight, y0, right - holeRight, y1 - y0});
  return out;
}

// The clip rectangles a widget is drawn through, one draw each (nullopt: unclipped).
std::vector<std::optional<UiRect>> DrawRegions(const Node& n, MaskRule rule,
                                               const UiRect& screenBounds) {
  // An empty list means the widget is not drawn at all, unlike a list holding nullopt, which means
  // one unclipped draw.
  if (rule == MaskRule::Nothing) return {};
  // With no mask above there is nothing to be inside or outside of.
  if (n.masks.empty() || rule == MaskRule::Ignore) return {n.clip};
  if (rule == MaskRule::Inside) {
    // Starting from the outermost mask just supplies a first rectangle; the loop intersects with
    // it again without effect.
    UiRect r = n.clip ? *n.clip : n.masks.front();
    for (const UiRect& m : n.masks) r = Intersect(r, m);
    if (IsEmpty(r)) return {};
    return {r};
  }
  // Cutting a hole needs a finite area to start from, so the whole screen stands in when no scroll
  // view clips.
  UiRect area = n.clip ? *n.clip : screenBounds;
  // Outside applies to the innermost mask alone; the masks further out still confine the widget to
  // their inside.
  for (size_t i = 0; i + 1 < n.masks.size(); ++i) area = Intersect(area, n.masks[i]);
  std::vector<std::optional<UiRect>> out;
  if (IsEmpty(area)) return out;
  for (const UiRect& piece : Subtract(area, n.masks.back()))
    if (!IsEmpty(piece)) out.emplace_back(piece);
  return out;
}

// Follows the same rules as DrawRegions for a single point, so a widget takes touches where its
// clip regions let it show.
bool HitAllowed(const Node& n, MaskRule rule, Vec2 p) {
  if (n.clip && !n.clip->Contains(p)) return false;
  if (rule == MaskRule::Nothing) return false;
  if (n.masks.empty() || rule == MaskRule::Ignore) return true;
  const size_t inner = n.masks.size() - 1;
  for (size_t i = 0; i < inner; ++i)
    if (!n.masks[i].Contains(p)) return false;
  const bool inInner = n.masks[inner].Contains(p);
  return rule == MaskRule::Inside ? inInner : !inInner;
}

// ---- Routing ----

struct Receivers {
  GameObject* object = nullptr;
  std::vector<UiComponent*> list;
};

// The hit object's interactable receivers, or those of its nearest ancestor that has some.
Receivers FindReceivers(GameObject& hit) {
  // The walk stops at the first object with any receiver and returns all of that object's
  // receivers, so several controls on one object share the finger. A label on a button thus passes
  // the press up to the button.
  for (Transform* t = &hit.transform(); t; t = t->parent()) {
    GameObject& o = t->gameObject();
    Receivers r{&o, {}};
    ForEachLiveWidget(o, [&](UiComponent& u) {
      if (u.HandlesPointer() && u.IsInteractable()) r.list.push_back(&u);
    });
    if (!r.list.empty()) return r;
    // Checked after the object's own widgets: the canvas object may receive the touch itself, but
    // the search doesn't go on into a canvas around it.
    if (o.GetComponent<Canvas>()) break;
  }
  return {};
}

// Whether a screen point lies on an object: its rectangle, within the viewports and masks above.
bool IsOver(GameObject& o, Vec2 p) {
  // Reads the transforms as they are now instead of a collected list, since handlers may have
  // moved things since the raycast.
  UiRect r;
  if (const Canvas* c = o.GetComponent<Canvas>())
    r = c->ScreenRect();
  else if (const RectTransform* rt = o.GetComponent<RectTransform>())
    r = rt->ScreenRect();
  else
    return false;
  if (!r.Contains(p)) return false;
  for (Transform* t = o.transform().parent(); t; t = t->parent()) {
    GameObject& a = t->gameObject();
    if (LiveComponent<ScrollView>(a) || LiveComponent<Mask>(a))
      if (const RectTransform* art = a.GetComponent<RectTransform>())
        if (!art->ScreenRect().Contains(p)) return false;
    if (a.GetComponent<Canvas>()) break;
  }
  return true;
}

// Starts at the parent, so a scroll view doesn't find itself. One that is not live or not
// interactable is passed over in favour of the next one out, up to the canvas.
ScrollView* EnclosingScrollView(GameObject& o) {
  for (Transform* t = o.transform().parent(); t; t = t->parent()) {
    if (ScrollView* sv = LiveComponent<ScrollView>(t->gameObject()); sv && sv->IsInteractable())
      return sv;
    if (t->gameObject().GetComponent<Canvas>()) break;
  }
  return nullptr;
}

float CanvasScaleOf(const GameObject& o) {
  const Canvas* c = o.GetComponentInParent<Canvas>();
  return c ? c->ScaleFactor() : 1.f;
}

}  // namespace

// ---- Queries ----

std::vector<Canvas*> UiSystem::Canvases(Scene& scene) {
  std::vector<Canvas*> out;
  for (Canvas* c : scene.FindObjectsOfType<Canvas>())
    if (c->isLive()) out.push_back(c);
  // The stable sort keeps canvases of equal sortOrder in the order the scene returned them, so
  // both drawing and touching see the same order.
  std::stable_sort(out.begin(), out.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

GameObject* UiSystem::Raycast(Scene& scene, Vec2 screen) {
  const std::vector<Canvas*> canvases = Canvases(scene);
  for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
    const std::vector<Node> nodes = Collect(**c);
    for (auto n = nodes.rbegin(); n != nodes.rend(); ++n) {
      if (!n->screen.Contains(screen)) continue;
      bool hit = false;
      // One allowed raycast target is enough for the object to be hit. Each widget's material is
      // consulted because widgets on one object may follow different mask rules.
      ForEachLiveWidget(*n->object, [&](UiComponent& u) {
        if (!hit && u.IsRaycastTarget())
          hit = HitAllowed(*n, RuleOf(u.MaterialForRendering().stencilComp()), screen);
      });
      if (hit) return n->object;
    }
  }
  return nullptr;
}

bool UiSystem::IsPointerOverUi(Scene& scene, Vec2 screen) {
  return Raycast(scene, screen) != nullptr;
}

std::vector<GameObject*> UiSystem::SmallTouchTargets(Scene& scene, float minSide) {
  std::vector<GameObject*> out;
  for (Canvas* c : Canvases(scene))
    for (const Node& n : Collect(*c)) {
      bool small = false;
      ForEachLiveWidget(*n.object, [&](UiComponent& u) {
        // Scroll views are exempt from the size check, though they handle pointers.
        if (!u.HandlesPointer() || As<ScrollView>(&u)) return;
        const RectTransform* rt = n.object->GetComponent<RectTransform>();
        // Compared in reference pixels, so the result doesn't depend on the screen: a 200 x 100
        // button is small when minSide is 120.
        const UiRect r = rt ? rt->ReferenceRect() : c->ReferenceRect();
        if (r.width < minSide || r.height < minSide) small = true;
      });
      if (small) out.push_back(n.object);
    }
  return out;
}

GameObject* UiSystem::CapturedObject(int fingerId) const {
  for (const Capture& c : captures_)
    if (c.fingerId == fingerId) return c.object.Get();
  return nullptr;
}

// ---- Input ----

void UiSystem::AssignViewport(Scene& scene) {
  // Called at the start of ProcessInput and Draw. The static queries don't do this and work with
  // whatever viewport was handed over last.
  for (Canvas* c : scene.FindObjectsOfType<Canvas>(true)) c->assignedViewport_ = viewport_;
}

// The pointer goes into captures_, so Erase or an added capture can invalidate it; callers copy
// the capture before changing the list.
UiSystem::Capture* UiSystem::Find(int fingerId) {
  for (Capture& c : captures_)
    if (c.fingerId == fingerId) return &c;
  return nullptr;
}

// Tells the receivers nothing. Whoever erases a capture follows up with Cancel or End on a copy.
void UiSystem::Erase(int fingerId) {
  std::erase_if(captures_, [fingerId](const Capture& c) { return c.fingerId == fingerId; });
}

void UiSystem::Cancel(const Capture& c) {
  for (const Ref<UiComponent>& r : c.receivers)
    if (UiComponent* u = r.Get(); u && u->isLive()) u->OnPointerCancel();
}

void UiSystem::End(const Capture& c, Vec2 position) {
  GameObject* o = c.object.Get();
  // If the pressed object is gone, the release counts as not over it.
  const PointerEvent e{c.fingerId, position, c.pressPosition, o && IsOver(*o, position)};
  for (const Ref<UiComponent>& r : c.receivers)
    if (UiComponent* u = r.Get(); u && u->isLive()) u->OnPointerUp(e);
}

void UiSystem::DropStaleCaptures(Scene& scene) {
  // Hidden or destroyed receivers lose the touch quietly (they get no input, and their own
  // reset ran when they went); a vanished finger or a control that stopped being interactable
  // is a cancel.
  std::vector<Ref<UiComponent>> cancelled;
  const Input& in = scene.input();
  for (Capture& c : captures_) {
    // This pass must come first: the next one dereferences each remaining Ref without a null
    // check.
    std::erase_if(c.receivers, [](const Ref<UiComponent>& r) { return !r || !r->isLive(); });
    const bool fingerGone = in.FindTouch(c.fingerId) == nullptr;
    std::erase_if(c.receivers, [&](const Ref<UiComponent>& r) {
      if (!fingerGone && r->IsInteractable()) return false;
      // Callbacks wait until captures_ is settled, because a handler run inside these loops could
      // change what is being iterated.
      cancelled.push_back(r);
      return true;
    });
  }
  std::erase_if(captures_, [](const Capture& c) { return !c.object || c.receivers.empty(); });
  for (const Ref<UiComponent>& r : cancelled)
    if (UiComponent* u = r.Get(); u && u->isLive()) u->OnPointerCancel();
}

void UiSystem::Begin(Scene& scene, int fingerId, Vec2 position) {
  GameObject* hit = Raycast(scene, position);
  if (!hit) return;
  const Receivers r = FindReceivers(*hit);
  if (!r.object) return;
  const PointerEvent e{fingerId, position, position, IsOver(*r.object, position)};
  Capture c{fingerId, r.object, {}, position, false};
  // Liveness is checked again for each receiver, as an earlier one's OnPointerDown may have
  // switched it off.
  for (UiComponent* u : r.list)
    if (u->isLive() && u->OnPointerDown(e)) c.receivers.emplace_back(u);
  // If no receiver accepts the press, no capture is made, and later moves and the release of this
  // finger are ignored.
  if (!c.receivers.empty()) captures_.push_back(std::move(c));
}

void UiSystem::Move(int fingerId, Vec2 position) {
  Capture* c = Find(fingerId);
  GameObject* o = c ? c->object.Get() : nullptr;
  if (!o) return;
  // One receiver that drags is enough to keep the finger from being handed to a scroll view.
  bool drags = false;
  for (const Ref<UiComponent>& r : c->receivers)
    if (r && r->DragsPointer()) drags = true;
  // The threshold is scaled to screen pixels: at canvas scale 0.5, travel must exceed 10 pixels.
  // Distance is measured from the press point, so slow movement adds up.
  if (!drags && !c->handedToScrollView &&
      (position - c->pressPosition).Length() > kDragThreshold * CanvasScaleOf(*o)) {
    if (ScrollView* sv = EnclosingScrollView(*o)) {
      // The finger is scrolling, not pressing: the press ends without a click.
      const Capture old = *c;
      // Erased before the cancel callbacks run, so they find the finger released. From here on c
      // is invalid and the copy is used.
      Erase(fingerId);
      Cancel(old);
      GameObject& svObject = sv->gameObject();
      // The scroll view gets the original press point along with the current position, so the
      // travel so far is not lost.
      const PointerEvent e{fingerId, position, old.pressPosition, IsOver(svObject, position)};
      // The true flag marks the capture as handed over, which stops it from passing on to a scroll
      // view further out. If this one declines, nobody holds the finger.
      if (sv->isLive() && sv->OnPointerDown(e))
        captures_.push_back({fingerId, &svObject, {Ref<UiComponent>(sv)}, old.pressPosition, true});
      return;
    }
  }
  const PointerEvent e{fingerId, position, c->pressPosition, IsOver(*o, position)};
  // Iterates over a copy because a handler may lead to changes in captures_.
  const std::vector<Ref<UiComponent>> receivers = c->receivers;
  for (const Ref<UiComponent>& r : receivers)
    if (UiComponent* u = r.Get(); u && u->isLive()) u->OnPointerMove(e);
}

GameObject* UiSystem::HoveredObject(Scene& scene) {
  // Only a resting mouse hovers: while a finger is down the press shows instead.
  const Input& in = scene.input();
  if (in.touchCount() > 0) return nullptr;
  // Resolved through FindReceivers like a press, so resting on a button's label lights up the
  // button.
  GameObject* hit = Raycast(scene, in.pointerPosition());
  return hit ? FindReceivers(*hit).object : nullptr;
}

void UiSystem::ProcessInput(Scene& scene) {
  // Must precede any raycast, since hit-testing depends on the canvases' screen rectangles.
  AssignViewport(scene);
  DropStaleCaptures(scene);
  const Input& in = scene.input();
  // A copy of this frame's touches, so handlers run inside the loop can't disturb it.
  std::vector<Touch> touches;
  touches.reserve(static_cast<size_t>(in.touchCount()));
  for (int i = 0; i < in.touchCount(); ++i) touches.push_back(in.GetTouch(i));

  for (const Touch& t : touches) {
    switch (t.phase) {
      case TouchPhase::Began:
        // A finger that begins again while still captured had no end reported; the old press is
        // cancelled so its receivers don't stay pressed.
        if (const Capture* old = Find(t.fingerId)) {
          const Capture copy = *old;
          Erase(t.fingerId);
          Cancel(copy);
        }
        Begin(scene, t.fingerId, t.position);
        break;
      case TouchPhase::Moved:
        Move(t.fingerId, t.position);
        break;
      case TouchPhase::Stationary:
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        if (const Capture* c = Find(t.fingerId)) {
          // Copied and erased before the callbacks, so a click handler that opens another screen
          // already finds the finger free.
          const Capture copy = *c;
          Erase(t.fingerId);
          if (t.phase == TouchPhase::Ended)
            End(copy, t.position);
          else
            Cancel(copy);
        }
        break;
    }
  }

  // Then the shown widgets move on their own (coasting lists) and take their state colours.
  const float dt = scene.time().unscaledDeltaTime();
  focus_.Process(scene, dt);
  // Found once, after touches and focus have been handled, so hover reflects any screens they
  // opened or closed.
  GameObject* hovered = HoveredObject(scene);
  for (Canvas* canvas : Canvases(scene))
    for (const Node& n : Collect(*canvas))
      ForEachLiveWidget(*n.object, [&](UiComponent& u) {
        u.OnUiFrame(dt);
        if (auto* s = As<Selectable>(&u)) {
          // Assigned on each shown control every frame, which also clears the flag on the control
          // the mouse has left.
          s->hovered_ = n.object == hovered;
          s->RefreshTint();
        }
      });
}

// ---- Drawing ----

void UiSystem::ReportMissingRects(const std::vector<GameObject*>& objects) {
  for (GameObject* o : objects) {
    const Handle h = o->handle();
    // Index and generation share one 64-bit key: index 3 with generation 2 gives 12884901890. The
    // index is widened before the shift so its bits reach the upper half.
    const uint64_t key = (uint64_t{h.index} << 32) | h.generation;
    // insert reports whether the key was new, which limits the error to once per object although
    // Draw runs every frame.
    if (!reportedNoRect_.insert(key).second) continue;
    Log::Error("UI: \"" + o->name +
               "\" has widgets but no RectTransform; they are neither drawn nor touched");
  }
}

void UiSystem::Draw(Scene& scene, UiPainter& painter) {
  AssignViewport(scene);
  std::vector<GameObject*> missing;
  // All canvases are collected before anything is painted, so the tint pass can cover every
  // control first.
  std::vector<std::vector<Node>> trees;
  for (Canvas* canvas : Canvases(scene)) trees.push_back(Collect(*canvas, &missing));
  // Tints first: a control's picture may sit on another object, drawn before the control.
  for (const std::vector<Node>& nodes : trees)
    for (const Node& n : nodes)
      ForEachLiveWidget(*n.object, [](UiComponent& u) {
        if (auto* s = As<Selectable>(&u)) s->RefreshTint();
      });
  const Vec2 screen = scene.input().screenSize();
  const UiRect bounds{0, 0, screen.x, screen.y};
  // Mirrors the painter's clip to skip repeated SetClip calls. It starts as nullopt, so the
  // painter must arrive here unclipped.
  std::optional<UiRect> current;
  const auto setClip = [&](const std::optional<UiRect>& clip) {
    if (clip == current) return;
    painter.SetClip(clip);
    current = clip;
  };
  for (const std::vector<Node>& nodes : trees) {
    for (const Node& n : nodes) {
      ForEachLiveWidget(*n.object, [&](UiComponent& u) {
        // Just the Image is left out; other widgets on the mask's object, such as a Text, still
        // draw.
        if (n.hideMaskGraphic && As<Image>(&u)) return;
        const MaskRule rule = RuleOf(u.MaterialForRendering().stencilComp());
        for (const std::optional<UiRect>& region : DrawRegions(n, rule, bounds)) {
          if (region && !Overlaps(*region, n.screen)) continue;  // wholly cut away
          setClip(region);
          // The widget gets its full rectangle for each region and the clip does the cutting, so
          // corners and text layout stay the same. A widget drawn outside a mask may be drawn up
          // to four times.
          u.Draw(UiDrawContext{painter, n.screen, n.scale});
        }
      });
    }
  }
  // Clears the last widget's clip before focus draws, and leaves the painter as the next Draw
  // expects it.
  setClip(std::nullopt);
  focus_.Draw(scene, painter);
  ReportMissingRects(missing);
}

// ---- Helpers ----

bool ClickByName(Scene& scene, std::string_view name, std::string& whyNot) {
  std::string quoted;  // appended, not '"' + name + '"': GCC 12 warns wrongly of an overlap there
  quoted.reserve(name.size() + 2);
  quoted += '"';
  quoted += name;
  quoted += '"';
  const auto hasControl = [](const GameObject& o) {
    return o.GetComponent<Button>() || o.GetComponent<Toggle>();
  };
  GameObject* found = nullptr;
  // Kept apart from found to tell a missing name from an object that exists but is hidden.
  bool named = false;
  for (const auto& o : scene.objects()) {
    if (o->destroyed() || o->name != name) continue;
    named = true;
    if (!o->activeInHierarchy()) continue;
    // Of several shown objects with that name, the first with a button or toggle.
    if (!found || (!hasControl(*found) && hasControl(*o))) found = o.get();
  }
  if (!named) {
    whyNot = "no object named " + quoted;
    return false;
  }
  if (!found) {
    whyNot = quoted + " is hidden";
    return false;
  }
  // Works on the object directly without a raycast, so a control covered by another or outside its
  // mask can still be clicked.
  Button* button = found->GetComponent<Button>();
  Toggle* toggle = found->GetComponent<Toggle>();
  if (!button && !toggle) {
    whyNot = quoted + " is not a button or toggle";
    return false;
  }
  // With both on one object the Button wins, and its state alone decides whether the click goes
  // through.
  Selectable& control = button ? static_cast<Selectable&>(*button) : *toggle;
  if (!control.isLive() || !control.interactable) {
    whyNot = quoted + " is not interactable";
    return false;
  }
  if (button)
    button->Click();
  else
    toggle->Click();
  return true;
}

UiRect FitAspect(Vec2 screen, float aspect) {
  // Guards the divisions below; a degenerate screen or aspect returns the screen rectangle
  // unchanged.
  if (screen.x <= 0 || screen.y <= 0 || aspect <= 0) return {0, 0, screen.x, screen.y};
  const float scale = screen.x / screen.y / aspect;
  if (scale < 1) {
    // Screen narrower than the aspect: 1600 x 1200 at 16:9 gives scale 0.75, height 900 and bars
    // of 150 below and above.
    const float h = screen.y * scale;
    return {0, (screen.y - h) * 0.5f, screen.x, h};
  }
  // Screen as wide or wider: 2400 x 1080 at 16:9 gives scale 1.25, width 1920 and bars of 240 on
  // each side.
  const float w = screen.x / scale;
  return {(screen.x - w) * 0.5f, 0, w, screen.y};
}

// Adding the RectTransform at creation means widgets added later have a rectangle; without one the
// collector would leave them out of drawing and touching.
GameObject& CreateUiObject(Scene& scene, std::string name, Transform* parent, RectDef rect) {
  GameObject& o = scene.CreateObject(std::move(name), parent);
  o.AddComponent<RectTransform>(rect);
  return o;
}

}  // namespace sky
