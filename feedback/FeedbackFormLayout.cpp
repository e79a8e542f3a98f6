/*
 * Moves the form's rectangles between two sets of places as the window turns. Arrange runs on
 * enabling and again on each late update, and does work only when the window's shape differs from
 * the arrangement last applied. Its first run saves the rectangles' own values as the portrait set
 * before moving anything, so a later turn can restore them.
 */
#include "feedback/FeedbackFormLayout.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "ui/FitInScreen.h"

namespace Vintrel {

namespace {
const Engine::Registrar<FeedbackFormLayout> registrar("FeedbackFormLayout");

void Place(const RectPlacement& p) {
    Engine::RectTransform* r = p.rect.Get();
    if (!r) return;
    r->anchorMin = p.anchorMin;
    r->anchorMax = p.anchorMax;
    r->anchoredPosition = p.anchoredPosition;
    r->sizeDelta = p.sizeDelta;
}
}  // namespace

void RectPlacement::Fields(Engine::FieldVisitor& f) {
    f("rect", rect);
    f("anchorMin", anchorMin);
    f("anchorMax", anchorMax);
    f("anchoredPosition", anchoredPosition);
    f("sizeDelta", sizeDelta);
}

void FeedbackFormLayout::Fields(Engine::FieldVisitor& f) {
    f("landscape", landscape);
    f("fit", fit);
}

// Must run while the template's values are still in place; after a landscape switch it would save
// the landscape places as portrait ones.
void FeedbackFormLayout::KeepTemplatePlaces() {
    portrait.clear();
    for (const RectPlacement& p : landscape) {
        RectPlacement own{p.rect};
        if (Engine::RectTransform* r = p.rect.Get()) {
            own.anchorMin = r->anchorMin;
            own.anchorMax = r->anchorMax;
            own.anchoredPosition = r->anchoredPosition;
            own.sizeDelta = r->sizeDelta;
        }
        portrait.push_back(own);
    }
}

void FeedbackFormLayout::OnEnable() { Arrange(); }

// The window can turn while the form is open.
void FeedbackFormLayout::LateUpdate() { Arrange(); }

void FeedbackFormLayout::Arrange() {
    // A square window counts as portrait: 1920 by 1080 gives Landscape, 1080 by 1920 and 1000 by
    // 1000 give Portrait.
    Applied wanted = Engine::Screen::Width() > Engine::Screen::Height() ? Applied::Landscape : Applied::Portrait;
    if (wanted == applied) return;
    // Before the first switch the rectangles still hold the template's places.
    if (applied == Applied::None) KeepTemplatePlaces();
    applied = wanted;
    for (const RectPlacement& p : wanted == Applied::Landscape ? landscape : portrait) Place(p);
    // The card's size changed under a fit made for the old one.
    if (FitInScreen* f = fit.Get(); f && f->enabled()) {
        // Switching it off and on makes it fit again; a fit that was already disabled stays
        // disabled.
        f->SetEnabled(false);
        f->SetEnabled(true);
    }
}

}  // namespace Vintrel
