#include "player/grab_controller.h"

#include <string>

#include "engine/log.h"
#include "engine/scene.h"

namespace sky {

namespace {

// A box the magnet may take: tagged "Box", a body that can move, and a box shape to hand over.
bool IsGrabbable(const GameObject& o) {
  if (!o.CompareTag("Box")) return false;
  const Rigidbody2D* body = o.GetComponent<Rigidbody2D>();
  return body && body->bodyType() != BodyType::Static && o.GetComponent<BoxCollider2D>();
}

void SetColliderEnabled(GameObject& o, bool on) {
  if (BoxCollider2D* c = o.GetComponent<BoxCollider2D>()) c->SetEnabled(on);
}

}  // namespace

bool GrabController::MissingReferences() {
  const char* missing = !magnetToggle ? "magnetToggle"
                        : !Player     ? "Player"
                        : !boxHolder  ? "boxHolder"
                                      : nullptr;
  if (!missing) return false;
  ReportMissingOnce(*this, missing,
                    "GrabController on " + gameObject().name + ": " + missing + " is not set");
  return true;
}

void GrabController::MagnetToggleValueHasChanged() {
  if (MissingReferences()) return;
  if (magnetToggle->isOn()) {
    StartGrab();
  } else if (isGrabbing) {
    StopGrab();
  }
}

bool GrabController::HolderBlocked() const {
  return static_cast<bool>(scene().physics().Linecast(
      Player->transform().position().xy(), boxHolder->transform().position().xy(), WhatIsGround));
}

void GrabController::Update() {
  if (MissingReferences()) return;
  if (isGrabbing && !myBox) LoseVanishedBox();

  if (magnetToggle->isOn()) {
    if (!HolderBlocked()) canGrab = true;
  } else {
    canGrab = false;
  }
  if (canGrab) StartGrab();

  if (!isGrabbing) return;
  // A wall between the character and its box: turn around, so the box swings to the open side.
  // Blocked on both sides, this turns the character every frame.
  if (HolderBlocked()) {
    Transform& player = Player->transform();
    const Vec3 s = player.localScale();
    player.SetLocalScale({-s.x, s.y, s.z});
  }
  // Physics writes the kinematic box's own pose back after each step; the holder is the truth.
  Transform& box = myBox->transform();
  const Transform& holder = boxHolder->transform();
  if (box.position() != holder.position()) box.SetPosition(holder.position());
  if (box.rotation() != holder.rotation()) box.SetRotation(holder.rotation());
}

void GrabController::StartGrab() {
  if (isGrabbing) return;
  Transform& holder = boxHolder->transform();
  for (Collider2D* c : scene().physics().OverlapCircleAll(holder.position().xy(), grabDist)) {
    GameObject& box = c->gameObject();
    if (!IsGrabbable(box)) continue;
    myBox = box;
    box.transform().SetParent(&holder);
    box.transform().SetPosition(holder.position());
    box.GetComponent<Rigidbody2D>()->SetBodyType(BodyType::Kinematic);
    SetColliderEnabled(*boxHolder, true);
    SetColliderEnabled(box, false);
    box.transform().SetLocalRotation(0);
    isGrabbing = true;
    canGrab = false;
    return;
  }
}

void GrabController::StopGrab() {
  GameObject* box = myBox.Get();
  if (!box) return LoseVanishedBox();
  box->transform().SetParent(nullptr);
  Rigidbody2D* body = box->GetComponent<Rigidbody2D>();
  body->SetBodyType(BodyType::Dynamic);
  body->SetVelocity({});
  SetColliderEnabled(*boxHolder, false);
  SetColliderEnabled(*box, true);
  box->transform().SetLocalRotation(0);
  isGrabbing = false;
  myBox.Reset();
}

// The held box was removed from the scene (a respawn, a scene script): the holder lets go of the
// shape it borrowed, so the character is not left carrying an invisible box.
void GrabController::LoseVanishedBox() {
  SetColliderEnabled(*boxHolder, false);
  isGrabbing = false;
  myBox.Reset();
}

}  // namespace sky
