#include "core/level_rig_context.h"
#include "core/path_finding.h"
#include "mechanics/alien_ai.h"
#include "mechanics/alien_body.h"
#include "mechanics/mechanics_classes.h"

namespace sky {

namespace {

// A hunter floats: the service's routes run through open air, and the drag keeps its speed near
// 3 units per second under the push.
constexpr AlienBodyDef kHunterBody{.gravityScale = 0, .linearDrag = 1.5f};

}  // namespace

ClassSpec AlienAIClass() {
  return {"AlienAI",
          {{"target", TiledPropertyType::Object, TiledObjectRef{}},
           {"speed", TiledPropertyType::Float, 200.f, false, 0, 100000},
           {"nextWaypointDistance", TiledPropertyType::Float, 3.f, false, 0, 1000},
           {"sideBeams", TiledPropertyType::Bool, false}},
          [](LevelObject& o) {
            GameObject& alien = o.object();
            BuildAlienBody(alien, kHunterBody);
            alien.AddComponent<PathSeeker>();
            auto& ai = alien.AddComponent<AlienAI>();
            ai.target = o.Object("target");
            ai.speed = o.Float("speed");
            ai.nextWaypointDistance = o.Float("nextWaypointDistance");
            if (o.Bool("sideBeams")) AddAlienSideBeams(alien);
          },
          ShapeRule::Anchor,
          [](LevelObject& o) {
            const LevelRigContext* rig = o.context<LevelRigContext>();
            AlienAI* ai = o.object().GetComponent<AlienAI>();
            if (!rig || !ai) return;
            if (PathSeeker* seeker = o.object().GetComponent<PathSeeker>())
              seeker->service = rig->pathFinding;
            // No target named: the alien hunts the character.
            if (!ai->target && rig->character) ai->target = rig->character;
          }};
}

}  // namespace sky
