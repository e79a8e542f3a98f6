#pragma once
/// Makers of one kind of object, registered by name (a platform bridge registers its own from its
/// source file; a setting picks one at start-up).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

template <class T>
class NamedFactories {
public:
    using Factory = std::function<std::shared_ptr<T>()>;

    /// A later registration of the same name replaces it; returns true so that it can initialise
    /// a static.
    static bool Register(const std::string& name, Factory make) {
        Map()[name] = std::move(make);
        return true;
    }
    /// A new object of that name, or null when none is registered.
    static std::shared_ptr<T> Make(const std::string& name) {
        auto it = Map().find(name);
        return it == Map().end() || !it->second ? nullptr : it->second();
    }
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& [name, make] : Map()) names.push_back(name);
        return names;
    }

private:
    static std::map<std::string, Factory>& Map() {
        static std::map<std::string, Factory> factories;
        return factories;
    }
};

}  // namespace Engine
