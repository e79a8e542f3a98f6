// Box2D times every phase of a step for b2World::GetProfile, which nothing here reads: about 17
// clock reads a step, more with each island, and on a VM without a fast clock each one is a
// system call. These definitions take the place of the library's own (its calls go through the
// dynamic symbol table; a static Box2D then has no reason to pull its timer in).
#include <box2d/b2_timer.h>

b2Timer::b2Timer() = default;

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const { return 0.0f; }
