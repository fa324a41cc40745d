// The parts every beam is built from: the line on its owner and the edge collider on an object of
// its own at the world origin, kept in step with the owner; and the ignore rules of beams that
// let the character or listed boxes through.

#include "presentation/beam_parts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/layers.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene.h"

namespace sky {
namespace {

TEST(BeamParts, TheColliderLivesAtTheWorldOriginAndFollowsItsOwnersLife) {
  Scene scene;
  GameObject& owner = scene.CreateObject("Emitter");
  owner.transform().SetPosition(Vec3{4, 2, 0});
  owner.transform().SetRotation(30);
  owner.transform().SetLocalScale({2, 2, 1});
  const BeamParts beam =
      AddBeamParts(owner, BeamKind::Emitter, Layers::Laser, Vec2{4, 2.5f}, Vec2{4, 9});
  ASSERT_TRUE(beam.line && beam.collider);
  EXPECT_EQ(&beam.line->gameObject(), &owner);
  GameObject& holder = beam.collider->gameObject();
  EXPECT_EQ(holder.transform().parent(), nullptr);
  EXPECT_EQ(holder.transform().position(), (Vec3{0, 0, 0}));
  EXPECT_EQ(holder.transform().rotation(), 0);
  EXPECT_EQ(holder.transform().localScale(), (Vec3{1, 1, 1}));
  EXPECT_EQ(holder.layer, Layers::Laser);
  EXPECT_EQ(beam.collider->points(), (std::vector<Vec2>{{4, 2.5f}, {4, 9}}));
  EXPECT_EQ(beam.line->GetPosition(1), (Vec3{4, 9, 0}));
  EXPECT_EQ(BeamEdgeOf(owner), beam.collider);
  scene.RunFrame(1.f / 60);
  // A ray across the beam meets it where it is drawn, whatever the owner's pose.
  const RaycastHit2D hit = scene.physics().Raycast({0, 5}, {1, 0}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, beam.collider);
  EXPECT_NEAR(hit.point.x, 4, 1e-4f);

  owner.SetActive(false);
  EXPECT_FALSE(holder.activeSelf()) << "a hidden owner's beam is not solid";
  owner.SetActive(true);
  EXPECT_TRUE(holder.activeSelf());
  const Ref<GameObject> held = holder;
  scene.Destroy(owner);
  scene.RunFrame(1.f / 60);
  EXPECT_FALSE(held) << "a removed owner leaves no beam behind";
}

TEST(BeamParts, AHiddenOwnersColliderStartsInactiveAndAnyEdgeObjectCountsAsABeam) {
  Scene scene;
  GameObject& owner = scene.CreateObject("Post");
  owner.SetActive(false);
  const BeamParts beam = AddBeamParts(owner, BeamKind::RedLaser, Layers::Laser, {0, 0}, {3, 0});
  EXPECT_FALSE(beam.collider->gameObject().activeSelf());
  GameObject& plain = scene.CreateObject("Wire");
  auto& edge = plain.AddComponent<EdgeCollider2D>();
  EXPECT_EQ(BeamEdgeOf(plain), &edge);
  EXPECT_EQ(BeamEdgeOf(scene.CreateObject("Nothing")), nullptr);
}

TEST(BeamParts, IgnoreRulesLetThroughOnlyWhatTheFlagsSay) {
  struct Case {
    bool withPlayer, withObjects;
    bool listed;  // the box is on the ignore list
    bool playerIgnored, boxIgnored;
  };
  const Case cases[] = {
      {true, true, true, false, false},    // both flags on: the list has no effect
      {false, true, true, true, false},    // the character only
      {true, false, true, false, true},    // the listed box only
      {true, false, false, false, false},  // an empty list ignores nothing
      {false, false, true, true, true},
  };
  for (const Case& c : cases) {
    LogCapture log;
    Scene scene;
    GameObject& player = scene.CreateObject("Player");
    auto& body = player.AddComponent<PolygonCollider2D>();
    GameObject& box = scene.CreateObject("Box");
    auto& boxCollider = box.AddComponent<BoxCollider2D>();
    GameObject& post = scene.CreateObject("Post");
    const BeamParts beam = AddBeamParts(post, BeamKind::RedLaser, Layers::Laser, {0, 0}, {3, 0});
    std::vector<Ref<GameObject>> list;
    if (c.listed) list.emplace_back(box);
    ApplyBeamIgnoreRules(*post.GetComponent<BeamOwner>(), *beam.collider, c.withPlayer, &player,
                         c.withObjects, list);
    const std::string what =
        std::to_string(c.withPlayer) + std::to_string(c.withObjects) + std::to_string(c.listed);
    EXPECT_EQ(scene.physics().GetIgnoreCollision(*beam.collider, body), c.playerIgnored) << what;
    EXPECT_EQ(scene.physics().GetIgnoreCollision(*beam.collider, boxCollider), c.boxIgnored)
        << what;
    EXPECT_TRUE(log.lines().empty()) << what;
  }

  // A listed object without a box collider is an authoring fault: said once, and skipped.
  LogCapture log;
  Scene scene;
  GameObject& post = scene.CreateObject("Post");
  const BeamParts beam = AddBeamParts(post, BeamKind::GreenLaser, Layers::Laser, {0, 0}, {3, 0});
  const std::vector<Ref<GameObject>> list{scene.CreateObject("Ball")};
  for (int i = 0; i < 2; ++i)
    ApplyBeamIgnoreRules(*post.GetComponent<BeamOwner>(), *beam.collider, true, nullptr, false,
                         list);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].text.find("'Ball') has no box collider"), std::string::npos);
}

}  // namespace
}  // namespace sky
