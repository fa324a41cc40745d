/*
 * Multiplies the label's starting alpha by the channel: a label built at 0.5 shows at 0.25 when
 * the channel is 0.5.
 */
#include "presentation/animated_label.h"

#include <algorithm>

#include "engine/anim/anim.h"
#include "engine/ui/ui.h"

namespace sky {

void AnimatedLabel::Start() {
  if (const Text* text = GetComponent<Text>()) baseAlpha_ = text->color.a;
}

void AnimatedLabel::LateUpdate() {
  const Animator* animator = GetComponent<Animator>();
  Text* text = GetComponent<Text>();
  if (!animator || !text) return;
  // Below 2 % scale the fade is overridden with zero.
  const bool shrunk = animator->Channel(AnimChannel::kScale, 1.f) < 0.02f;
  text->color.a =
      shrunk ? 0.f : baseAlpha_ * std::clamp(animator->Channel(AnimChannel::kAlpha, 1.f), 0.f, 1.f);
}

}  // namespace sky
