#pragma once
// Makes one camera render an extra time every frame (into whatever target that camera is given).

#include "engine/object.h"

namespace sky {

class Camera;

class ResolutionSetter : public Behaviour {
 public:
  Ref<Camera> cam;

  void Start() override;
  void Update() override;
};

}  // namespace sky
