/*
 * Moves a box's x and y between its transform and the scene's preference store, one float key per
 * axis. The z coordinate is not stored.
 */
#include "mechanics/save_box_position.h"

#include <cmath>

#include "core/pref_keys.h"
#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"

namespace sky {

void saveBoxPosition::saveMyBoxPosition() {
  PreferenceStore& prefs = scene().prefs();
  const Vec3 p = transform().position();
  prefkeys::kBoxPositionX.Set(prefs, myBoxIndex, p.x);
  prefkeys::kBoxPositionY.Set(prefs, myBoxIndex, p.y);
}

void saveBoxPosition::loadMyBoxPosition() {
  HasSavedPositionBeenSet();
  const PreferenceStore& prefs = scene().prefs();
  const float x = prefkeys::kBoxPositionX.Get(prefs, myBoxIndex);
  const float y = prefkeys::kBoxPositionY.Get(prefs, myBoxIndex);
  // Both values are tested before either is applied, so one bad coordinate cannot leave the box
  // half moved.
  if (!std::isfinite(x) || !std::isfinite(y)) {
    // A damaged save keeps the box where the scene put it; the next save rewrites the keys.
    Log::Error("saveBoxPosition: the saved place of box '" + myBoxIndex +
               "' is not a number; it stays put");
    return;
  }
  transform().SetPosition(Vec3{x, y, 0});
}

void saveBoxPosition::HasSavedPositionBeenSet() {
  PreferenceStore& prefs = scene().prefs();
  const Vec3 p = transform().position();
  // Each axis is tested by itself: a store that holds only x keeps that x and gains just the
  // missing y.
  if (!prefs.HasKey(prefkeys::kBoxPositionX.Name(myBoxIndex)))
    prefkeys::kBoxPositionX.Set(prefs, myBoxIndex, p.x);
  if (!prefs.HasKey(prefkeys::kBoxPositionY.Name(myBoxIndex)))
    prefkeys::kBoxPositionY.Set(prefs, myBoxIndex, p.y);
}

}  // namespace sky
