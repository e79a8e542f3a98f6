/*
 * Builds a level into the scene when its component awakes and passes the outcome to the level
 * manager. Prepare does the reading and works out the builder's entries, keeping the result in a
 * short static list so that opening the same level again skips both. The component holds its own
 * shared pointer to the prepared level, so the level outlives its place in the list.
 */
#include "gameplay/levels/LevelContent.h"

#include <vector>

#include "core/Logger.h"
#include "engine/assets/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "gameplay/LevelManager.h"

namespace Vintrel {

/// A level file read and turned into entries once. It stays right while the parsed files it
/// came from are the ones kept (a cleared cache or a new data folder makes it again).
struct LevelContent::Prepared {
    std::string path;
    std::shared_ptr<const Engine::Json> source;
    std::shared_ptr<const Engine::Json> worlds;
    LevelFile file;
    LevelBuilder::LevelEntries entries;
};

namespace {
const Engine::Registrar<LevelContent> registrar("LevelContent");

/// The last few levels: a retry, the next level and back again build without re-reading.
constexpr size_t KeptLevels = 4;
std::vector<std::shared_ptr<const LevelContent::Prepared>>& kept() {
    static std::vector<std::shared_ptr<const LevelContent::Prepared>> k;
    return k;
}

std::shared_ptr<const LevelContent::Prepared> Prepare(const std::string& path, std::string* error) {
    std::shared_ptr<const Engine::Json> source = Engine::Assets::Shared(path);
    std::shared_ptr<const Engine::Json> worlds = source ? Engine::Assets::Shared("tables/worlds.json") : nullptr;
    auto& list = kept();
    for (size_t k = 0; k < list.size(); ++k) {
        if (list[k]->path != path) continue;
        // Comparing addresses is enough: the kept entry owns its parsed files, so a newer parse
        // cannot reuse their addresses while the entry exists.
        if (source && list[k]->source == source && list[k]->worlds == worlds) {
            // Copied before the erase, which destroys the list's own pointer. A hit moves to the
            // back, so the front is the least recently used: A B C D becomes A C D B after a hit
            // on B, and a new level E then drops A.
            auto hit = list[k];
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
            list.push_back(hit);
            return hit;
        }
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));  // stale
        break;
    }
    std::optional<LevelFile> file = ReadLevelFile(source.get(), path, error);
    if (!file) return nullptr;
    auto made = std::make_shared<LevelContent::Prepared>();
    made->path = path;
    made->source = std::move(source);
    made->worlds = std::move(worlds);
    // Must come before the move below, which empties `file`.
    made->entries = LevelBuilder::Entries(*file);
    made->file = std::move(*file);
    if (list.size() >= KeptLevels) list.erase(list.begin());
    list.push_back(made);
    return made;
}
}  // namespace

const LevelFile* LevelContent::File() const { return prepared ? &prepared->file : nullptr; }

void LevelContent::Fields(Engine::FieldVisitor& f) {
    f("level", level);
    f("levelManager", levelManager);
}

void LevelContent::Awake() {
    std::string error;
    prepared = Prepare(level, &error);
    // On failure `built` keeps its null members and the manager is left as it was.
    if (!prepared) {
        Logger::LogError("cannot build the level: " + error);
        return;
    }
    const LevelFile* file = &prepared->file;
    built = LevelBuilder::Build(*file, prepared->entries, *gameObject().scene());
    if (LevelManager* manager = levelManager.Get()) {
        manager->numberOfGrip = file->numberOfGrip;
        manager->previousScene = file->previousScene;
        manager->startHold = built.startHold;
        manager->fallbackLevelIndex = file->levelIndex;
    }
}

}  // namespace Vintrel
