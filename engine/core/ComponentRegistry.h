#pragma once
/// Component types by name, so scene files can create them. Each type registers once, in its
/// source file:
///   static const Engine::Registrar<Balance> registrar("Balance");
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"

namespace Engine {

namespace ComponentRegistry {
using Factory = std::function<std::unique_ptr<Component>()>;
void Register(const std::string& name, std::type_index type, Factory factory);
std::unique_ptr<Component> Create(const std::string& name);
/// The registered name of a component's type ("" when unregistered).
const std::string& NameOf(const Component& c);
std::vector<std::string> Names();
}  // namespace ComponentRegistry

template <class T>
struct Registrar {
    explicit Registrar(const char* name) {
        ComponentRegistry::Register(name, typeid(T), [] {
            auto c = std::make_unique<T>();
            c->SetCallbacks(CallbacksOf<T>());
            return c;
        });
    }
};

}  // namespace Engine
