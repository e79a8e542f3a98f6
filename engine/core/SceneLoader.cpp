/*
 * Turns JSON entries into live object trees and trees back into JSON. Building recurses through
 * BuildObject, BuildChildren and BuildTemplateTree, while a Resolver travels along and queues the
 * reference fields that components read. Resolve fills them once the tree stands, so a reference
 * may name an object built later. A template gets a Resolver of its own, resolved before the
 * placement's changes are applied. Copying takes the same road: Serialize writes the original with
 * ids, and the build maps old ids to new ones. BuildEntry, InstantiateTemplate and Clone hold the
 * lifecycle while building and refresh it afterwards.
 */
#include "engine/core/SceneLoader.h"

#include <charconv>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string_view>

#include "engine/assets/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/KeptList.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Console.h"

namespace Engine::SceneLoader {
namespace {

// Stops a template that places itself, directly or through others, from recursing without end.
// Template placements raise the depth; plain children pass it on unchanged.
constexpr int MaxTemplateDepth = 16;

/// A scene's load reads hundreds of references: the pending ones sit on lists kept between loads
/// (each Resolver borrows its own, so a template built inside another's build has its own too),
/// and their texts keep their room.
struct PendingRef {
    std::string text;
    RefCodec::Pick pick = nullptr;
    // Kept as a raw address until Resolve hands it to assign, so what it points at must not move
    // or be freed in between.
    void* slot = nullptr;
    RefCodec::Assign assign = nullptr;
};

/// Path references ("/A/B") resolved once a file's tree exists; "#index:generation" ids for copies.
class Resolver : public RefCodec {
public:
    Resolver(Scene& scene, GameObject* root) : scene(scene), root(root) {}
    ~Resolver() override { KeptLists<PendingRef>::GiveBack(std::move(pendingRefs)); }
    Resolver(const Resolver&) = delete;
    Resolver& operator=(const Resolver&) = delete;

    void Read(const std::string& text, Pick pick, void* slot, Assign assign) override {
        // The list can be longer than used: entries past it are left from earlier loads and are
        // overwritten, which reuses the memory of their texts.
        if (used == pendingRefs.size()) pendingRefs.emplace_back();
        PendingRef& p = pendingRefs[used++];
        p.text.assign(text);
        p.pick = pick;
        p.slot = slot;
        p.assign = assign;
    }

    // A component is written as its object's path, and the pick function finds the component again
    // on reading. A target already freed gives an empty text.
    std::string Write(ObjectId id) override {
        Object* o = Object::Find(id);
        if (!o) return "";
        if (writeIds) return "#" + std::to_string(id.index) + ":" + std::to_string(id.generation);
        if (auto* g = dynamic_cast<GameObject*>(o)) return g->Path();
        if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject().Path();
        return "";
    }

    void Resolve() {
        for (size_t i = 0; i < used; ++i) {
            PendingRef& p = pendingRefs[i];
            if (!p.text.empty() && p.text[0] == '#') {
                ObjectId old = ParseId(p.text);
                auto it = remap.find(Key(old));
                // An id that was not recorded lies outside the copied tree, so the copy keeps
                // pointing at the same object as the original does.
                p.assign(p.slot, it != remap.end() ? it->second : old);
                continue;
            }
            GameObject* target = Lookup(p.text);
            if (!target) {
                Console::Warning("unresolved reference " + p.text + " in " + (root ? root->name : scene.name));
                // The field is left as it was, whereas a target without the wanted component,
                // below, still gets the empty id assigned.
                continue;
            }
            ObjectId id = p.pick(target);
            if (!id) Console::Warning("reference " + p.text + " has no component of the wanted type");
            p.assign(p.slot, id);
        }
        used = 0;
    }

    // Packs both halves into one map key: index 2 with generation 3 becomes 0x200000003.
    static uint64_t Key(ObjectId id) { return (static_cast<uint64_t>(id.index) << 32) | id.generation; }
    // Reads "#12:3" as index 12, generation 3. The first character is skipped unchecked, and a
    // text without a colon gives the "none" id.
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
    // Filled by RecordId during the build and read in Resolve, from the packed old id to the id of
    // the new object.
    std::map<uint64_t, ObjectId> remap;

private:
    GameObject* Lookup(const std::string& path) const {
        if (path.empty() || path[0] != '/') return nullptr;
        // In a scene the first name in the path is a root object. In a template the root's own
        // name is left out: "/Arm/Hand" starts at the root's child Arm, and "/" is the root
        // itself.
        if (!root) return scene.FindByPath(path);
        if (path.size() == 1) return root;
        Transform* t = root->transform().Find(std::string_view(path).substr(1));
        return t ? &t->gameObject() : nullptr;
    }
    std::vector<PendingRef> pendingRefs = KeptLists<PendingRef>::Borrow();
    size_t used = 0;
};

/// A member of an entry, or null: a length test per member before any compare.
const Json* Member(const Json& def, std::string_view key) {
    // Checked first because get_ref throws on any other type; here a non-object simply has no
    // members.
    if (!def.is_object()) return nullptr;
    for (const auto& [k, v] : def.get_ref<const Json::object_t&>())
        if (k.size() == key.size() && std::memcmp(k.data(), key.data(), key.size()) == 0) return &v;
    return nullptr;
}

/// A string member without a copy; a value of another type throws as get<std::string>() would.
const std::string& StringOf(const Json& j) { return j.get_ref<const std::string&>(); }

/// The object's own fields, in one walk of the entry's members (each key is there at most once).
void ApplyObjectFields(GameObject& go, const Json& def) {
    Transform& t = go.transform();
    for (const auto& [member, value] : def.get_ref<const Json::object_t&>()) {
        const std::string_view key = member;
        // A new field has to go under the case for the length of its name, or it is never
        // compared. Names not listed, such as "components", are passed over here.
        switch (key.size()) {
            case 3:
                if (key == "tag") go.tag = StringOf(value);
                break;
            case 4:
                if (key == "name") go.name = StringOf(value);
                break;
            case 5:
                if (key == "layer") {
                    go.SetLayer(value.get<int>());
                } else if (key == "scale") {
                    if (value.is_number()) {
                        float sc = value.get<float>();
                        // One number scales x and y alike and leaves z at 1, so 2 gives {2, 2, 1}.
                        t.SetLocalScale({sc, sc, 1});
                    } else {
                        t.SetLocalScale({DecodeNumber<float>(value.at(0)), DecodeNumber<float>(value.at(1)),
                                         value.size() > 2 ? DecodeNumber<float>(value.at(2)) : 1.0f});
                    }
                }
                break;
            case 6:
                if (key == "active") go.SetActive(value.get<bool>());
                break;
            case 8:
                if (key == "position") {
                    // [4, 5] gives z 0, even on a placement whose template had another z. With
                    // fewer than two elements, at() throws and the whole build fails.
                    t.SetLocalPosition({DecodeNumber<float>(value.at(0)), DecodeNumber<float>(value.at(1)),
                                        value.size() > 2 ? DecodeNumber<float>(value.at(2)) : 0.0f});
                } else if (key == "rotation") {
                    t.SetLocalRotation(value.get<float>());
                }
                break;
            default:
                break;
        }
    }
}

// Notes which new object stands in for the id written in the entry, so that Resolve can redirect
// references to it. Entries without a string id are skipped.
void RecordId(Resolver& res, const Json* id, ObjectId now) {
    if (id && id->is_string()) res.remap[Resolver::Key(Resolver::ParseId(StringOf(*id)))] = now;
}

/// The members the loader itself reads from a component entry, found in one walk.
struct ComponentKeys {
    // These point into the entry itself, so they hold only while it lives; null means the member
    // is absent.
    const Json* type = nullptr;
    const Json* enabled = nullptr;
    const Json* override = nullptr;
    const Json* id = nullptr;
};
ComponentKeys KeysOf(const Json& cdef) {
    ComponentKeys k;
    if (!cdef.is_object()) return k;
    for (const auto& [key, value] : cdef.get_ref<const Json::object_t&>()) {
        const std::string_view name = key;
        if (name == "type")
            k.type = &value;
        else if (name == "enabled")
            k.enabled = &value;
        else if (name == "override")
            k.override = &value;
        else if (name == "$id")
            k.id = &value;
    }
    return k;
}

/// Adds the listed components. On a template placement, {"type": "X", "override": true, ...}
/// changes the fields of the template's own X instead of adding another.
void ApplyComponents(GameObject& go, const Json& list, Resolver& res, bool placement) {
    static const std::string untyped;
    for (const auto& cdef : list) {
        ComponentKeys keys = KeysOf(cdef);
        if (placement && !cdef.is_object()) (void)cdef.value("override", false);  // throws, as it always did
        const std::string& type = keys.type ? StringOf(*keys.type) : untyped;
        Component* c = nullptr;
        // The search does not stop at the first match, so of several components of this type the
        // last one is changed.
        if (placement && keys.override && keys.override->get<bool>())
            for (auto& existing : go.Components())
                if (ComponentRegistry::NameOf(*existing) == type) c = existing.get();
        // An override that matched nothing also lands here and adds the component.
        if (!c) c = go.AddComponent(type);
        if (!c) throw std::runtime_error("unknown component type \"" + type + "\" on " + go.name);
        RecordId(res, keys.id, c->Id());
        if (keys.enabled) c->SetEnabled(keys.enabled->get<bool>());
        // Reading never writes to the entry, so the kept file is read in place.
        FieldVisitor v(FieldVisitor::Mode::Read, const_cast<Json&>(cdef), &res);
        // Reference fields are queued in res rather than filled now, since their targets may not
        // be built yet.
        c->Fields(v);
    }
}

GameObject* BuildTemplateTree(const std::string& path, Scene& scene, Transform* parent, int depth);

const std::string& NameOrDefault(const Json& def) {
    static const std::string fallback = "GameObject";
    const Json* name = Member(def, "name");
    return name ? StringOf(*name) : fallback;
}

void BuildChildren(const Json* children, GameObject& go, Scene& scene, Resolver& res, int depth);

// Builds one entry and its children. A placement is built from its template first and then changed
// by the entry's own members. References in those members go to the caller's Resolver, so their
// paths start from the file that holds the placement, not from the template.
GameObject* BuildObject(const Json& def, Scene& scene, Transform* parent, Resolver& res, int depth) {
    if (!def.is_object()) throw std::runtime_error("object entry is not a JSON object");
    GameObject* go;
    const Json* components = Member(def, "components");
    if (const Json* tmpl = Member(def, "template")) {
        go = BuildTemplateTree(StringOf(*tmpl), scene, parent, depth + 1);
        ApplyObjectFields(*go, def);
        if (components) ApplyComponents(*go, *components, res, true);
    } else {
        go = scene.CreateObject(NameOrDefault(def), parent);
        ApplyObjectFields(*go, def);
        // Only this branch records ids, which is enough for copies: Serialize writes trees out in
        // full and never emits "template".
        RecordId(res, Member(def, "$id"), go->Id());
        // A copy's references to a transform inside the tree point to the copy's transform.
        RecordId(res, Member(def, "$transform"), go->transform().Id());
        if (components) ApplyComponents(*go, *components, res, false);
    }
    BuildChildren(Member(def, "children"), *go, scene, res, depth);
    return go;
}

void BuildChildren(const Json* children, GameObject& go, Scene& scene, Resolver& res, int depth) {
    if (!children) return;
    // A placement may already have children from its template, so the room asked for covers those
    // and the new ones.
    if (children->is_array()) go.transform().ReserveChildren(go.transform().Children().size() + children->size());
    for (const auto& child : *children) BuildObject(child, scene, &go.transform(), res, depth);
}

GameObject* BuildTemplateTree(const std::string& path, Scene& scene, Transform* parent, int depth) {
    if (depth > MaxTemplateDepth) throw std::runtime_error("templates nest too deep at " + path);
    // Holding the shared pointer keeps the parsed file alive while the build uses references into
    // it.
    std::shared_ptr<const Json> file = Assets::Shared(path);
    if (!file) throw std::runtime_error("template not found: " + path);
    // The template's own references are relative to its root.
    Resolver local(scene, nullptr);
    GameObject* go = nullptr;
    {
        const Json& def = *file;
        if (!def.is_object()) (void)def.value("name", "GameObject");  // throws as before
        go = scene.CreateObject(NameOrDefault(def), parent);
        local.root = go;
        ApplyObjectFields(*go, def);
        if (const Json* c = Member(def, "components")) ApplyComponents(*go, *c, local, false);
        BuildChildren(Member(def, "children"), *go, scene, local, depth);
    }
    // Done before returning, so the template's paths are looked up before a placement adds its
    // components and children. A reference the placement overrides is assigned later, by the outer
    // Resolver, and so replaces this one.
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
    // Relies on new objects being appended: with 10 objects before and 13 now, entries 10, 11 and
    // 12 go. Erasing from the list during the build would shift that boundary.
    for (size_t i = before; i < objects.size(); ++i) Scenes().Destroy(objects[i].get());
}

Json Serialize(GameObject& go, Resolver& res) {
    Json def = Json::object();
    def["name"] = go.name;
    def["$id"] = res.Write(go.Id());
    // The transform is left out of the component list below, so a copy needs its id here to
    // redirect references to it.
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
        // The transform's values are already in position, rotation and scale, and a new object
        // comes with its own transform, so listing it would add a second.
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

// Takes no Lifecycle::Suspend of its own and, on failure, leaves the objects built so far in the
// scene; both are the caller's to handle. A file without "objects" succeeds and adds nothing.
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
        // Released at the end of the try block, so RefreshLifecycle below runs after this hold is
        // gone and with the references already filled.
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
        // No Resolver is needed at this level, because BuildTemplateTree resolves the template's
        // references itself.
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
    // Ids tell apart objects that share a path, and they can also name targets outside the tree.
    writer.writeIds = true;
    Json def = Serialize(original, writer);
    Resolver reader(scene, nullptr);
    GameObject* go = nullptr;
    Scene& target = TargetScene(scene, parent);
    size_t before = target.Objects().size();
    try {
        Lifecycle::Suspend hold;
        go = BuildObject(def, scene, parent, reader, 0);
        // If object 5:1 was copied to 9:2, a field holding "#5:1" now gets 9:2, while "#3:1" from
        // outside the tree stays 3:1.
        reader.Resolve();
    } catch (const std::exception& e) {
        Console::Error("cannot copy " + original.name + ": " + e.what());
        RemoveTree(target, before);
        return nullptr;
    }
    go->RefreshLifecycle();
    return go;
}

// The object must belong to a scene. With writeIds left false, references and "$id" come out as
// paths.
Json Describe(GameObject& go) {
    Resolver res(*go.scene(), nullptr);
    return Serialize(go, res);
}

}  // namespace Engine::SceneLoader

namespace Engine {

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    // The scene is dereferenced below, so a given parent must be in one, and without a parent
    // there must be an active scene.
    Scene* scene = parent ? parent->gameObject().scene() : Scenes().GetActiveScene();
    return SceneLoader::InstantiateTemplate(prefab.path, *scene, parent);
}

GameObject* Instantiate(GameObject* original, Transform* parent) {
    if (!original) return nullptr;
    Scene* scene = parent ? parent->gameObject().scene() : Scenes().GetActiveScene();
    return SceneLoader::Clone(*original, *scene, parent);
}

}  // namespace Engine
