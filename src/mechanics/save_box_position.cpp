#include "mechanics/save_box_position.h"

#include "core/pref_keys.h"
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
  transform().SetPosition(Vec3{prefkeys::kBoxPositionX.Get(prefs, myBoxIndex),
                               prefkeys::kBoxPositionY.Get(prefs, myBoxIndex), 0});
}

void saveBoxPosition::HasSavedPositionBeenSet() {
  PreferenceStore& prefs = scene().prefs();
  const Vec3 p = transform().position();
  if (!prefs.HasKey(prefkeys::kBoxPositionX.Name(myBoxIndex)))
    prefkeys::kBoxPositionX.Set(prefs, myBoxIndex, p.x);
  if (!prefs.HasKey(prefkeys::kBoxPositionY.Name(myBoxIndex)))
    prefkeys::kBoxPositionY.Set(prefs, myBoxIndex, p.y);
}

}  // namespace sky
