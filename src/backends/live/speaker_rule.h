// The speaker's following rule (speaker_rule.inc, which the page's speaker.js is also
// built from) as C++ constants: speaker_rule::quiet_step_ticks and the others.
#pragma once

#include <cstdint>

namespace lh::speaker_rule {

#define LH_SPEAKER_RULE(name, value) inline constexpr std::int64_t name = value;
#include "backends/live/speaker_rule.inc"
#undef LH_SPEAKER_RULE

}  // namespace lh::speaker_rule
