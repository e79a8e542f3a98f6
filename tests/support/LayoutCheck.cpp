/*
 * Collects the visible controls and texts below a root object and turns each layout fault into a
 * readable line. Collect walks the root canvases and converts boxes to window pixels, so elements
 * of different canvases can be compared. LayoutProblems then tests single elements against the
 * window and the minimum text size, and pairs of elements for captions crossing a control's rim
 * and for overlap. LayoutElementCount runs the same collection, so its number matches what
 * LayoutProblems looks at for the same arguments.
 */
#include "support/LayoutCheck.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UITree.h"

namespace TestSupport {

namespace {

struct Element {
    const Engine::GameObject* object = nullptr;
    std::string name;
    Engine::Rect screen;  // window pixels, y down
    Engine::Rect full;    // before the clip of a scroll view
    bool text = false;
    // Drawn font size in window pixels; it stays 0 for controls, which the size check skips.
    float textPixels = 0;
};

std::string PathOf(const Engine::GameObject& go) {
    std::string path = go.name;
    for (Engine::Transform* t = go.transform().parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
    return path;
}

// The walk starts at `go` itself, so the root counts as below itself.
bool IsBelow(const Engine::GameObject& go, const Engine::GameObject& root) {
    for (const Engine::Transform* t = &go.transform(); t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

// Strict, unlike IsBelow: the walk starts at b's parent, so an object is not its own ancestor.
bool IsAncestor(const Engine::GameObject& a, const Engine::GameObject& b) {
    for (const Engine::Transform* t = b.transform().parent(); t; t = t->parent())
        if (&t->gameObject() == &a) return true;
    return false;
}

// Window y runs down, so the converted minimum corner can come out with the larger y. Sorting the
// corners again keeps width and height from going negative.
Engine::Rect ToScreen(const Engine::Canvas& canvas, const Engine::Rect& r) {
    Engine::Vec2 a = canvas.CanvasToScreen(r.min());
    Engine::Vec2 b = canvas.CanvasToScreen(r.max());
    return Engine::Rect::MinMax({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)});
}

/// The glyphs' box inside the text's rectangle (canvas units), by its alignment.
Engine::Rect GlyphBox(const Engine::Text& text, const Engine::Rect& rect, float scale) {
    Engine::Vec2 size = text.PreferredSize() * scale;
    // The alignment value is read as a cell of a 3 by 3 grid: 5 gives column 2, row 1, so right
    // edge and middle height. A 50x20 text in a 200x100 rectangle at 0,0 then lands at 150,40. Row
    // 0 sits at the larger y, the top in canvas units.
    int column = static_cast<int>(text.alignment) % 3;
    int row = static_cast<int>(text.alignment) / 3;
    float x = column == 0 ? rect.x : column == 1 ? rect.center().x - size.x * 0.5f : rect.x + rect.width - size.x;
    float y = row == 0 ? rect.y + rect.height - size.y : row == 1 ? rect.center().y - size.y * 0.5f : rect.y;
    return {x, y, size.x, size.y};
}

std::vector<Element> Collect(const Engine::GameObject& root, const LayoutOptions& options) {
    std::vector<Element> out;
    for (Engine::Canvas* canvas : Engine::Canvas::RootCanvases()) {
        Engine::WalkCanvas(*canvas, [&](const Engine::UINode& node) {
            if (node.group.alpha <= 0.01f) return false;  // faded out: nothing of it is seen
            if (!IsBelow(*node.object, root)) return true;
            const Engine::GameObject& go = *node.object;
            Engine::Rect rect = node.placement.CanvasRect();
            Element e;
            e.object = &go;
            e.name = PathOf(go);
            const auto* text = go.GetComponent<Engine::Text>();
            // An image counts only when its object's name is listed in solidImages; other plain
            // pictures may be covered freely.
            bool control = go.GetComponent<Engine::Button>() || go.GetComponent<Engine::Toggle>() ||
                           go.GetComponent<Engine::Slider>() ||
                           (go.GetComponent<Engine::Image>() &&
                            std::find(options.solidImages.begin(), options.solidImages.end(), go.name) !=
                                options.solidImages.end());
            if (text && text->enabled() && !text->text.empty()) {
                // Ratio of the size on the canvas to the object's own size: 300 canvas units over
                // a local width of 200 gives 1.5. A zero width would divide by zero, so it falls
                // back to 1.
                float scale = node.rectTransform && node.rectTransform->rect().width > 0
                                  ? rect.width / node.rectTransform->rect().width
                                  : 1.0f;
                // Narrowed to the glyphs, so two texts whose rectangles overlap only in empty
                // space are not reported.
                rect = GlyphBox(*text, rect, scale);
                e.text = true;
                e.textPixels = static_cast<float>(text->EffectiveFontSize()) * scale * canvas->scaleFactor();
            } else if (!control) {
                return true;
            }
            // Taken before the clip below, so the rim check compares whole shapes even when a
            // scroll view cuts off part of one.
            e.full = ToScreen(*canvas, rect);
            if (node.clipped) {
                // Scrolled out of its view: not on screen at all.
                Engine::Rect seen = Engine::Rect::Intersect(rect, node.clip);
                // Measured in canvas units, before conversion; a sliver of half a unit or less
                // counts as hidden.
                if (seen.width <= 0.5f || seen.height <= 0.5f) return true;
                rect = seen;
            }
            e.screen = ToScreen(*canvas, rect);
            out.push_back(e);
            return true;
        });
    }
    return out;
}

std::string Describe(const Engine::Rect& r) {
    char buf[96];
    // Rounded to whole pixels for reading, so a reported box can look as if it just fits.
    std::snprintf(buf, sizeof buf, "[%.0f,%.0f %.0fx%.0f]", r.x, r.y, r.width, r.height);
    return buf;
}

}  // namespace

int LayoutElementCount(const Engine::GameObject& root, const LayoutOptions& options) {
    return static_cast<int>(Collect(root, options).size());
}

std::vector<std::string> LayoutProblems(const Engine::GameObject& root, const LayoutOptions& options) {
    std::vector<std::string> problems;
    std::vector<Element> elements = Collect(root, options);
    const float w = static_cast<float>(Engine::Screen::Width()), h = static_cast<float>(Engine::Screen::Height());
    const float tol = options.tolerance;
    for (const Element& e : elements) {
        const Engine::Rect& r = e.screen;
        if (r.x < -tol || r.y < -tol || r.x + r.width > w + tol || r.y + r.height > h + tol)
            problems.push_back(e.name + " " + Describe(r) + " is not inside the window");
        // The 0.01 absorbs float rounding, so text meant to be exactly the minimum size passes.
        if (e.text && options.minTextPixels > 0 && e.textPixels + 0.01f < options.minTextPixels)
            problems.push_back(e.name + " is drawn " + std::to_string(e.textPixels) + " px high");
    }
    for (size_t i = 0; i < elements.size(); ++i)
        for (size_t j = i + 1; j < elements.size(); ++j) {
            const Element& a = elements[i];
            const Element& b = elements[j];
            // A caption stays inside its own control, clear of its rim.
            for (auto [outer, inner] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
                // Both orders are tried, so the check does not depend on which of the two was
                // collected first. Only a text below a non-text element goes on.
                if (outer->text || !inner->text || !IsAncestor(*outer->object, *inner->object)) continue;
                const Engine::Rect& o = outer->full;
                const Engine::Rect& t = inner->full;
                // Stricter sideways than vertically. With a tolerance of 1 and a control spanning
                // x 100 to 300, the caption must stay within 101 to 299, while it may stick out by
                // 1 pixel at the top and bottom.
                if (t.x < o.x + tol || t.y < o.y - tol || t.x + t.width > o.x + o.width - tol ||
                    t.y + t.height > o.y + o.height + tol)
                    problems.push_back(inner->name + " " + Describe(t) + " touches or leaves the rim of " +
                                       outer->name + " " + Describe(o));
            }
            // Nested elements cover each other by nature, so they leave here, after the rim check
            // has seen them.
            if (IsAncestor(*a.object, *b.object) || IsAncestor(*b.object, *a.object)) continue;
            Engine::Rect both = Engine::Rect::Intersect(a.screen, b.screen);
            // Both sides must exceed the tolerance: with 1, a shared strip of 40x1 passes and one
            // of 40x2 is reported.
            if (both.width > tol && both.height > tol)
                problems.push_back(a.name + " " + Describe(a.screen) + " overlaps " + b.name + " " +
                                   Describe(b.screen));
        }
    return problems;
}

}  // namespace TestSupport
