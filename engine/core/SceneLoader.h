#pragma once
/// Builds objects from scene and template files, and copies object trees (Instantiate).
///
/// An object entry: {"name", "tag", "layer", "active", "position": [x, y, z], "rotation": deg,
/// "scale": [x, y], "components": [{"type": "Name", "enabled": true, ...fields}], "children": [...]}
/// or a template placement {"template": "templates/X.json", ...overrides}. In a reference field,
/// "/A/B" is a path from the file's root: the scene's roots, or a template's root object.
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"

namespace Engine::SceneLoader {

/// Builds a scene file's objects into `scene` with the lifecycle held back; the caller runs it.
bool BuildScene(Scene& scene, const Json& file, std::string* error);
/// Builds one object entry, as a scene file lists them (a template placement too), under `parent`
/// (or as a root of `scene`) and runs its lifecycle. "/A/B" references in it are paths from the
/// scene's roots. Logs and returns null when the entry cannot be built.
GameObject* BuildEntry(const Json& entry, Scene& scene, Transform* parent);
/// Builds a template under `parent` (or as a root of `scene`) and runs its lifecycle.
GameObject* InstantiateTemplate(const std::string& path, Scene& scene, Transform* parent);
/// Deep-copies an object tree; references inside the tree point to the copies.
GameObject* Clone(GameObject& original, Scene& scene, Transform* parent);
/// Writes an object tree as a file entry; references as paths (for display and tests).
Json Describe(GameObject& go);

}  // namespace Engine::SceneLoader

namespace Engine {
/// Creates a copy of a template under `parent` (in the active scene when parent is null).
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
}  // namespace Engine
