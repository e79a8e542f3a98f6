/*
 * Fills a world's tile from plain values, with `open` choosing between the star count and the lock
 * hint with its icon.
 */
#include "ui/WorldHeader.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace Vintrel {
namespace {
const Engine::Registrar<WorldHeader> registrar("WorldHeader");
}

void WorldHeader::Fields(Engine::FieldVisitor& f) {
    f("numberTxt", numberTxt);
    f("nameTxt", nameTxt);
    f("starsTxt", starsTxt);
    f("starsHolder", starsHolder);
    f("lockTxt", lockTxt);
    f("lockIcon", lockIcon);
}

void WorldHeader::Init(int number, const std::string& name, bool open, int stars, int totalStars,
                       const std::string& lockHint) {
    if (numberTxt) numberTxt->text = "World " + std::to_string(number);
    if (nameTxt) nameTxt->text = name;
    if (starsHolder) starsHolder->SetActive(open);
    // Written even while the holder is hidden; 12 stars of 45 give "12 / 45".
    if (starsTxt) starsTxt->text = std::to_string(stars) + " / " + std::to_string(totalStars);
    if (lockTxt) {
        // Set on both paths, so calling Init again with another `open` switches the tile cleanly.
        lockTxt->gameObject().SetActive(!open);
        lockTxt->text = lockHint;
    }
    if (lockIcon) lockIcon->gameObject().SetActive(!open);
}

}  // namespace Vintrel
