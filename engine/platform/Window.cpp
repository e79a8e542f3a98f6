/*
 * Owns one SDL window and translates SDL's events into calls on Input and Screen. Open starts SDL
 * video if needed, creates the window hidden and gives Screen its first size; Show reveals it
 * later, once. PumpEvents is meant to run each frame: it applies a waiting orientation request
 * first, then drains the event queue, so Screen's size and focus follow the window.
 */
#include "engine/platform/Window.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"

namespace Engine {

std::unique_ptr<Window> Window::Open(bool headless, int width, int height, std::string* error) {
    // Must come before SDL's video start, which reads the variable to choose a driver; the last
    // argument overwrites a value already set.
    if (headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);  // SDL prints noise if left to guess
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // Hidden until the first frame is drawn, so the player never sees an empty window.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    SDL_Window* w = SDL_CreateWindow("Cragline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // The constructor is private, so make_unique could not reach it.
    auto win = std::unique_ptr<Window>(new Window());
    win->native = w;
    win->headless = headless;
    int ww, wh;
    // Asks for the size again because the system may not grant the one requested; Screen gets the
    // real one.
    SDL_GetWindowSize(w, &ww, &wh);
    Screen::SetSize(ww, wh);
    SDL_DisplayMode mode;
    if (!headless && SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(w), &mode) == 0)
        Screen::SetRefreshRate(mode.refresh_rate);
    return win;
}

void Window::Show() {
    if (headless || shown) return;
    shown = true;
    SDL_ShowWindow(static_cast<SDL_Window*>(native));
}

Window::~Window() {
    if (native) SDL_DestroyWindow(static_cast<SDL_Window*>(native));
}

void Window::DrawableSize(int& w, int& h) const {
    SDL_Window* win = static_cast<SDL_Window*>(native);
    // The renderer query fails while the window has no renderer yet; the size in window units then
    // stands in.
    if (SDL_GetRendererOutputSize(SDL_GetRenderer(win), &w, &h) != 0) SDL_GetWindowSize(win, &w, &h);
}

bool Window::PumpEvents() {
    SDL_Window* win = static_cast<SDL_Window*>(native);
    Screen::Orientation wanted;
    if (Screen::TakeOrientationRequest(wanted)) {
        int w, h;
        SDL_GetWindowSize(win, &w, &h);
        bool landscape = w > h;
        // Turns the window by swapping its sides: 540 x 960 becomes 960 x 540 when landscape is
        // wanted. A square window counts as portrait.
        if (landscape != (wanted == Screen::Orientation::Landscape)) SDL_SetWindowSize(win, h, w);
        // Read back because the resize may be refused or adjusted, and Screen should hold the size
        // the window really has.
        SDL_GetWindowSize(win, &w, &h);
        Screen::SetSize(w, h);
    }
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // The loop goes on after a quit, so events queued behind it, such as a button
                // release, still reach Input in this call.
                open = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) Input::PointerDown({float(e.button.x), float(e.button.y)});
                break;
            case SDL_MOUSEMOTION:
                Input::PointerMove({float(e.motion.x), float(e.motion.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) Input::PointerUp({float(e.button.x), float(e.button.y)});
                break;
            case SDL_KEYDOWN:
                // Holding a key makes the system send repeated downs; dropping them gives Input
                // one KeyDown per press. Names come from the key symbol, so they follow the
                // keyboard layout.
                if (!e.key.repeat) Input::KeyDown(SDL_GetKeyName(e.key.keysym.sym));
                break;
            case SDL_KEYUP:
                Input::KeyUp(SDL_GetKeyName(e.key.keysym.sym));
                break;
            case SDL_TEXTINPUT:
                Input::TypeText(e.text.text);
                break;
            case SDL_WINDOWEVENT:
                // SIZE_CHANGED also arrives for resizes made by the program, not just for those
                // made by the user.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Screen::SetSize(e.window.data1, e.window.data2);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    Screen::SetFocus(false);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED)
                    Screen::SetFocus(true);
                break;
            // Mobile systems report leaving and returning through these application events, which
            // feed the same focus state as the window events.
            case SDL_APP_WILLENTERBACKGROUND:
                Screen::SetFocus(false);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                Screen::SetFocus(true);
                break;
            default:
                break;
        }
    }
    return open;
}

}  // namespace Engine
