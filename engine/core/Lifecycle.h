#pragma once
/// While a scene or template is being built, lifecycle calls wait until the whole tree exists
/// and its references are resolved.
namespace Engine::Lifecycle {

bool Suspended();

class Suspend {
public:
    Suspend();
    ~Suspend();
    Suspend(const Suspend&) = delete;
    Suspend& operator=(const Suspend&) = delete;
};

}  // namespace Engine::Lifecycle
