#include "engine/core/SceneLoader.h"

#include <charconv>
#include <map>
#include <stdexcept>

#include "engine/assets/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Console.h"

namespace Engine::SceneLoader {
namespace {

constexpr int MaxTemplateDepth = 16;

/// Path references ("/A/B") resolved once a file's tree exists; "#index:generation" ids for copies.
class Resolver : public RefCodec {
public:
    Resolver(Scene& scene, GameObject* root) : scene(scene), root(root) {}

    void Read(const std::string& text, std::function<ObjectId(GameObject*)> pick,
              std::function<void(ObjectId)> assign) override {
        pendingRefs.push_back({text, std::move(pick), std::move(assign)});
    }

    std::string Write(ObjectId id) override {
        Object* o = Object::Find(id);
        if (!o) return "";
        if (writeIds) return "#" + std::to_string(id.index) + ":" + std::to_string(id.generation);
        if (auto* g = dynamic_cast<GameObject*>(o)) return g->Path();
        if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject().Path();
        return "";
    }

    void Resolve() {
        for (auto& p : pendingRefs) {
            if (!p.text.empty() && p.text[0] == '#') {
                ObjectId old = ParseId(p.text);
                auto it = remap.find(Key(old));
                p.assign(it != remap.end() ? it->second : old);
                continue;
            }
            GameObject* target = Lookup(p.text);
            if (!target) {
                Console::Warning("unresolved reference " + p.text + " in " + (root ? root->name : scene.name));
                continue;
            }
            ObjectId id = p.pick(target);
            if (!id) Console::Warning("reference " + p.text + " has no component of the wanted type");
            p.assign(id);
        }
        pendingRefs.clear();
    }

    static uint64_t Key(ObjectId id) { return (static_cast<uint64_t>(id.index) << 32) | id.generation; }
    static ObjectId ParseId(const std::string& t) {
        ObjectId id;
        size_t colon = t.find(':');
        if (colon == std::string::npos) return id;
        std::from_chars(t.data() + 1, t.data() + colon, id.index);
        std::from_chars(t.data() + colon + 1, t.data() + t.size(), id.generation);
        return id;
    }

    Scene& scene;
    GameObject* root;  // a template's root; null for a scene file
    bool writeIds = false;
    std::map<uint64_t, ObjectId> remap;

private:
    GameObject* Lookup(const std::string& path) const {
        if (path.empty() || path[0] != '/') return nullptr;
        if (!root) return scene.FindByPath(path);
        if (path == "/") return root;
        Transform* t = root->transform().Find(path.substr(1));
        return t ? &t->gameObject() : nullptr;
    }
    struct PendingRef {
        std::string text;
        std::function<ObjectId(GameObject*)> pick;
        std::function<void(ObjectId)> assign;
    };
    std::vector<PendingRef> pendingRefs;
};

/// A string member without a copy; a value of another type throws as get<std::string>() would.
const std::string& StringOf(const Json& j) { return j.get_ref<const std::string&>(); }

void ApplyObjectFields(GameObject& go, const Json& def) {
    if (auto it = def.find("name"); it != def.end()) go.name = StringOf(*it);
    if (auto it = def.find("tag"); it != def.end()) go.tag = StringOf(*it);
    if (auto it = def.find("layer"); it != def.end()) go.SetLayer(it->get<int>());
    if (auto it = def.find("active"); it != def.end()) go.SetActive(it->get<bool>());
    Transform& t = go.transform();
    if (auto it = def.find("position"); it != def.end()) {
        t.SetLocalPosition({DecodeNumber<float>(it->at(0)), DecodeNumber<float>(it->at(1)),
                           it->size() > 2 ? DecodeNumber<float>(it->at(2)) : 0.0f});
    }
    if (auto it = def.find("rotation"); it != def.end()) t.SetLocalRotation(it->get<float>());
    if (auto it = def.find("scale"); it != def.end()) {
        if (it->is_number()) {
            float s = it->get<float>();
            t.SetLocalScale({s, s, 1});
        } else {
            t.SetLocalScale({DecodeNumber<float>(it->at(0)), DecodeNumber<float>(it->at(1)),
                            it->size() > 2 ? DecodeNumber<float>(it->at(2)) : 1.0f});
        }
    }
}

void RecordId(Resolver& res, const Json& def, ObjectId now) {
    if (auto it = def.find("$id"); it != def.end() && it->is_string())
        res.remap[Resolver::Key(Resolver::ParseId(it->get<std::string>()))] = now;
}

/// Adds the listed components. On a template placement, {"type": "X", "override": true, ...}
/// changes the fields of the template's own X instead of adding another.
void ApplyComponents(GameObject& go, const Json& list, Resolver& res, bool placement) {
    static const std::string untyped;
    for (const auto& cdef : list) {
        auto typeIt = cdef.find("type");
        const std::string& type = typeIt != cdef.end() ? StringOf(*typeIt) : untyped;
        Component* c = nullptr;
        if (placement && cdef.value("override", false))
            for (auto& existing : go.Components())
                if (ComponentRegistry::NameOf(*existing) == type) c = existing.get();
        if (!c) c = go.AddComponent(type);
        if (!c) throw std::runtime_error("unknown component type \"" + type + "\" on " + go.name);
        RecordId(res, cdef, c->Id());
        if (auto it = cdef.find("enabled"); it != cdef.end()) c->SetEnabled(it->get<bool>());
        // Reading never writes to the entry, so the kept file is read in place.
        FieldVisitor v(FieldVisitor::Mode::Read, const_cast<Json&>(cdef), &res);
        c->Fields(v);
    }
}

GameObject* BuildTemplateTree(const std::string& path, Scene& scene, Transform* parent, int depth);

GameObject* BuildObject(const Json& def, Scene& scene, Transform* parent, Resolver& res, int depth) {
    if (!def.is_object()) throw std::runtime_error("object entry is not a JSON object");
    GameObject* go;
    if (auto it = def.find("template"); it != def.end()) {
        go = BuildTemplateTree(StringOf(*it), scene, parent, depth + 1);
        ApplyObjectFields(*go, def);
        if (auto c = def.find("components"); c != def.end()) ApplyComponents(*go, *c, res, true);
    } else {
        go = scene.CreateObject(def.value("name", "GameObject"), parent);
        ApplyObjectFields(*go, def);
        RecordId(res, def, go->Id());
        // A copy's references to a transform inside the tree point to the copy's transform.
        if (auto it = def.find("$transform"); it != def.end() && it->is_string())
            res.remap[Resolver::Key(Resolver::ParseId(it->get<std::string>()))] = go->transform().Id();
        if (auto c = def.find("components"); c != def.end()) ApplyComponents(*go, *c, res, false);
    }
    if (auto ch = def.find("children"); ch != def.end())
        for (const auto& child : *ch) BuildObject(child, scene, &go->transform(), res, depth);
    return go;
}

GameObject* BuildTemplateTree(const std::string& path, Scene& scene, Transform* parent, int depth) {
    if (depth > MaxTemplateDepth) throw std::runtime_error("templates nest too deep at " + path);
    std::shared_ptr<const Json> file = Assets::Shared(path);
    if (!file) throw std::runtime_error("template not found: " + path);
    // The template's own references are relative to its root.
    Resolver local(scene, nullptr);
    GameObject* go = nullptr;
    {
        const Json& def = *file;
        go = scene.CreateObject(def.value("name", "GameObject"), parent);
        local.root = go;
        ApplyObjectFields(*go, def);
        if (auto c = def.find("components"); c != def.end()) ApplyComponents(*go, *c, local, false);
        if (auto ch = def.find("children"); ch != def.end())
            for (const auto& child : *ch) BuildObject(child, scene, &go->transform(), local, depth);
    }
    local.Resolve();
    return go;
}

/// Where a build under `parent` puts its objects: children live in their parent's scene.
Scene& TargetScene(Scene& scene, Transform* parent) {
    Scene* s = parent ? parent->gameObject().scene() : nullptr;
    return s ? *s : scene;
}

/// A failed build throws midway: every object it made since `before` goes (none has awoken).
void RemoveTree(Scene& target, size_t before) {
    const auto& objects = target.Objects();
    for (size_t i = before; i < objects.size(); ++i) Scenes().Destroy(objects[i].get());
}

Json Serialize(GameObject& go, Resolver& res) {
    Json def = Json::object();
    def["name"] = go.name;
    def["$id"] = res.Write(go.Id());
    if (res.writeIds) def["$transform"] = res.Write(go.transform().Id());
    def["tag"] = go.tag;
    def["layer"] = go.layer();
    def["active"] = go.activeSelf();
    const Transform& t = go.transform();
    def["position"] = Json::array({t.localPosition.x, t.localPosition.y, t.localPosition.z});
    def["rotation"] = t.localRotation;
    def["scale"] = Json::array({t.localScale.x, t.localScale.y, t.localScale.z});
    Json comps = Json::array();
    for (auto& c : go.Components()) {
        if (dynamic_cast<Transform*>(c.get()) || c->IsDestroying()) continue;
        Json cj = Json::object();
        cj["type"] = ComponentRegistry::NameOf(*c);
        cj["$id"] = res.Write(c->Id());
        cj["enabled"] = c->enabled();
        FieldVisitor v(FieldVisitor::Mode::Write, cj, &res);
        c->Fields(v);
        comps.push_back(std::move(cj));
    }
    def["components"] = std::move(comps);
    Json kids = Json::array();
    for (Transform* child : t.Children())
        if (!child->gameObject().IsDestroying()) kids.push_back(Serialize(child->gameObject(), res));
    def["children"] = std::move(kids);
    return def;
}

}  // namespace

bool BuildScene(Scene& scene, const Json& file, std::string* error) {
    try {
        if (!file.is_object()) throw std::runtime_error("scene file is not a JSON object");
        Resolver res(scene, nullptr);
        if (auto objs = file.find("objects"); objs != file.end())
            for (const auto& def : *objs) BuildObject(def, scene, nullptr, res, 0);
        res.Resolve();
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

GameObject* BuildEntry(const Json& entry, Scene& scene, Transform* parent) {
    Resolver res(scene, nullptr);
    GameObject* go = nullptr;
    Scene& target = TargetScene(scene, parent);
    size_t before = target.Objects().size();
    try {
        Lifecycle::Suspend hold;
        go = BuildObject(entry, scene, parent, res, 0);
        res.Resolve();
    } catch (const std::exception& e) {
        Console::Error(std::string("cannot build ") + entry.value("name", "an object") + ": " + e.what());
        RemoveTree(target, before);
        return nullptr;
    }
    go->RefreshLifecycle();
    return go;
}

GameObject* InstantiateTemplate(const std::string& path, Scene& scene, Transform* parent) {
    GameObject* go = nullptr;
    Scene& target = TargetScene(scene, parent);
    size_t before = target.Objects().size();
    try {
        Lifecycle::Suspend hold;
        go = BuildTemplateTree(path, scene, parent, 0);
    } catch (const std::exception& e) {
        Console::Error(std::string("cannot instantiate ") + path + ": " + e.what());
        RemoveTree(target, before);
        return nullptr;
    }
    go->RefreshLifecycle();
    return go;
}

GameObject* Clone(GameObject& original, Scene& scene, Transform* parent) {
    Resolver writer(scene, nullptr);
    writer.writeIds = true;
    Json def = Serialize(original, writer);
    Resolver reader(scene, nullptr);
    GameObject* go = nullptr;
    Scene& target = TargetScene(scene, parent);
    size_t before = target.Objects().size();
    try {
        Lifecycle::Suspend hold;
        go = BuildObject(def, scene, parent, reader, 0);
        reader.Resolve();
    } catch (const std::exception& e) {
        Console::Error("cannot copy " + original.name + ": " + e.what());
        RemoveTree(target, before);
        return nullptr;
    }
    go->RefreshLifecycle();
    return go;
}

Json Describe(GameObject& go) {
    Resolver res(*go.scene(), nullptr);
    return Serialize(go, res);
}

}  // namespace Engine::SceneLoader

namespace Engine {

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    Scene* scene = parent ? parent->gameObject().scene() : Scenes().GetActiveScene();
    return SceneLoader::InstantiateTemplate(prefab.path, *scene, parent);
}

GameObject* Instantiate(GameObject* original, Transform* parent) {
    if (!original) return nullptr;
    Scene* scene = parent ? parent->gameObject().scene() : Scenes().GetActiveScene();
    return SceneLoader::Clone(*original, *scene, parent);
}

}  // namespace Engine
