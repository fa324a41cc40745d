#pragma once
// WornSkinCaption: names the skin the large avatar of the profile shows, under it. It follows the
// avatar's picture, so a skin put on from the list is named on the same frame.

#include "engine/object.h"

namespace sky {

class Image;
class Text;

class WornSkinCaption : public Behaviour {
 public:
  Ref<Image> avatar;
  Ref<Text> caption;
  void LateUpdate() override;
};

}  // namespace sky
