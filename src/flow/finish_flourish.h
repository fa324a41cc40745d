#pragma once
// FinishFlourish: the finish's last moments on screen. Once the character reaches the finish the
// play controls leave the screen, and the spinning, growing finish fades away into the level
// instead of ending as one flat disc, while the loader's overlay takes the picture on to the next
// screen.

#include <vector>

#include "engine/object.h"

namespace sky {

class FinishPoint;
class ShapeRenderer;

class FinishFlourish : public Behaviour {
 public:
  Ref<FinishPoint> finish;
  Ref<GameObject> hud;        // its children leave the screen at the finish...
  Ref<GameObject> keepShown;  // ...except this one (the loader's overlay)
  // Game seconds the finish's art takes to fade once it starts to grow.
  float fadeSeconds = 0.6f;

  bool started() const { return started_; }

  void LateUpdate() override;

 private:
  struct Piece {
    Ref<ShapeRenderer> shape;
    float color = 1, color2 = 1, glow = 1, outline = 1;  // the art's own opacities
  };
  void Begin();

  bool started_ = false;
  float elapsed_ = 0;
  std::vector<Piece> pieces_;
};

}  // namespace sky
