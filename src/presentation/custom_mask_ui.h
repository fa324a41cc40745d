#pragma once
// CustomMaskUI: a picture that draws only outside the mask above it, where the mask has not
// written: it asks for the base picture's material with the stencil comparison turned to "not
// equal". Each call makes a new copy, so the base material is never changed.

#include "engine/ui/widgets.h"

namespace sky {

class CustomMaskUI : public Image {
 public:
  using Image::Image;

  UiMaterial MaterialForRendering() const override {
    UiMaterial material = Image::MaterialForRendering();
    material.SetInt(UiMaterial::kStencilComp, static_cast<int>(StencilCompare::NotEqual));
    return material;
  }
};

}  // namespace sky
