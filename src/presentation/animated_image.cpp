/*
 * Start records the picture's alpha and position, and LateUpdate works both out from those records
 * each frame, so fades and offsets do not pile up.
 */
#include "presentation/animated_image.h"

#include <cmath>

#include "engine/anim/anim.h"
#include "engine/ui/ui.h"

namespace sky {

void AnimatedImage::Start() {
  if (const Image* image = GetComponent<Image>()) baseAlpha_ = image->color.a;
  if (const RectTransform* rect = GetComponent<RectTransform>())
    basePosition_ = rect->anchoredPosition;
  captured_ = true;
}

void AnimatedImage::LateUpdate() {
  const Animator* animator = GetComponent<Animator>();
  // Before Start has run, the base values are mere defaults and would move the picture to zero.
  if (!animator || !captured_) return;
  if (Image* image = GetComponent<Image>())
    image->color.a = baseAlpha_ * std::clamp(animator->Channel(AnimChannel::kAlpha, 1.f), 0.f, 1.f);
  // No base scale is recorded: the channel replaces whatever scale the object had.
  const float scale = animator->Channel(AnimChannel::kScale, 1.f);
  transform().SetLocalScale({scale, scale, 1});
  if (RectTransform* rect = GetComponent<RectTransform>()) {
    const Vec2 offset{
        animator->Channel(AnimChannel::kOffsetX, 0.f) + animator->Channel(AnimChannel::kShake, 0.f),
        animator->Channel(AnimChannel::kOffsetY, 0.f)};
    rect->anchoredPosition = basePosition_ + offset;
  }
}

}  // namespace sky
