/*
 * Describes SolveSound to the level builder: its pad fields, a step that adds the component and a
 * later step that links the pads and the player.
 */
#include <string>

#include "core/level_rig_context.h"
#include "mechanics/mechanics_classes.h"
#include "mechanics/pressure_pad.h"
#include "mechanics/solve_sound.h"

namespace sky {

namespace {
// The field list and the linking step both take their names from here, so they cannot drift apart:
// 1 gives "pad1".
std::string PadField(int n) {
  return "pad" + std::to_string(n);
}
}  // namespace

ClassSpec SolveSoundClass() {
  std::vector<FieldSpec> fields;
  for (int n = 1; n <= kSolveSoundPads; ++n)
    fields.push_back(
        {PadField(n), TiledPropertyType::Object, TiledObjectRef{}, false, 0, 0, {"PressurePad"}});
  return {"SolveSound", std::move(fields),
          [](LevelObject& o) { o.object().AddComponent<SolveSound>(); }, ShapeRule::Anchor,
          // The pads are listed once every object is built, in field order, empty slots left out.
          [](LevelObject& o) {
            SolveSound* chime = o.object().GetComponent<SolveSound>();
            if (!chime) return;
            // Starting from an empty list keeps a repeated run from listing the pads twice.
            chime->padScripts.clear();
            for (int n = 1; n <= kSolveSoundPads; ++n)
              if (GameObject* pad = o.Object(PadField(n)))
                chime->padScripts.push_back(pad->GetComponent<PressurePad>());
            if (const LevelRigContext* rig = o.context<LevelRigContext>())
              chime->player = rig->character;
          }};
}

}  // namespace sky
