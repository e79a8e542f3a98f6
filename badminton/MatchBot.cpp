/*
 * Plays the player's side by feeding pointer events to the input. Update walks through the phases:
 * wait for the match, press and release Start, hold a press at a fixed anchor, then drag every
 * frame until the match is over. In play, Aim picks a world point for the racket head, Update
 * turns the distance to it into a drag, and FingerFor turns that into a screen position. BotFinger
 * carries one action per frame to the input, so a press and its release need separate frames.
 * Nothing happens until Play is called, by Start under autoplay or from outside.
 */
#include "badminton/MatchBot.h"

#include <algorithm>
#include <cmath>

#include "badminton/BadmintonManager.h"
#include "badminton/BallManager.h"
#include "badminton/RacketHandler.h"
#include "badminton/ShuttleFlight.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/App.h"
#include "engine/platform/Console.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/TestHooks.h"
#include "engine/render/Camera.h"
#include "engine/time/Clock.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

namespace Vintrel {

namespace {
const Engine::Registrar<MatchBot> registrar("MatchBot");
const bool autoplayBotOption = Engine::AddGameOption("bot", "naive|perfect", "badminton autoplay: the player's bot");

/// The bot's finger: what it decided in a frame reaches the input at the start of the next one,
/// before the UI's event system, as a touch would.
class BotFinger final : public Engine::EngineSystem {
public:
    // Joins the frame loop on the first call; after that every bot shares the one finger and its
    // single pending action.
    static BotFinger& Get() {
        // Never freed: the frame loop keeps a plain pointer to its systems.
        static BotFinger* finger = [] {
            auto* f = new BotFinger();
            Engine::Loop().AddSystem(f);
            return f;
        }();
        return *finger;
    }
    void Down(Engine::Vec2 p) { pending = {Kind::Down, p}; }
    void Move(Engine::Vec2 p) {
        // A move only fills an empty slot, so it cannot overwrite a press or release that is still
        // to be delivered.
        if (pending.kind == Kind::None) pending = {Kind::Move, p};
    }
    void Up() { pending = {Kind::Up, {}}; }
    void Clear() { pending = {}; }

    void FrameStart() override {
        switch (pending.kind) {
            case Kind::Down:
                Engine::Input::PointerDown(pending.at);
                break;
            case Kind::Move:
                Engine::Input::PointerMove(pending.at);
                break;
            case Kind::Up:
                // The release happens wherever the pointer last was, so Up needs no position.
                Engine::Input::PointerUp(Engine::Input::PointerPosition());
                break;
            case Kind::None:
                break;
        }
        // Each action is delivered once; a held press simply has nothing more to send.
        pending = {};
    }
    int Order() const override { return -190; }

private:
    enum class Kind { None, Down, Move, Up };
    struct Action {
        Kind kind = Kind::None;
        Engine::Vec2 at{};
    } pending;
};

// The finger is fetched inside the lambda, so registering the hook does not touch the frame loop
// during static initialization.
const bool resetHook = Engine::TestHooks::Add([] { BotFinger::Get().Clear(); });
}  // namespace

void MatchBot::Fields(Engine::FieldVisitor& f) {
    f("manager", manager);
    f("racketHead", racketHead);
    f("shuttle", shuttle);
    f("home", home);
    f("hitHeight", hitHeight);
    f("reach", reach);
    f("swingLead", swingLead);
    f("gain", gain);
    f("damping", damping);
    f("maxDrag", maxDrag);
    f("netMargin", netMargin);
    f("quitDelay", quitDelay);
    f("startDelay", startDelay);
    f("serveOffset", serveOffset);
    f("racket", racket);
    f("opponentHead", opponentHead);
    f("aimHeights", aimHeights);
    f("expectedHandSpeed", expectedHandSpeed);
    f("floorY", floorY);
    f("netTopY", netTopY);
    f("aimHysteresis", aimHysteresis);
}

MatchBot::Style MatchBot::ParseStyle(const std::string& name) {
    // Anything but the exact word "perfect", an empty option included, gives the naive bot.
    return name == "perfect" ? Style::Perfect : Style::Naive;
}

void MatchBot::Start() {
    if (Engine::GameOption("autoplay").empty()) return;
    autoplay = true;
    Play(ParseStyle(Engine::GameOption("bot")));
    Engine::Console::Log(std::string("autoplay: badminton, ") + (style == Style::Perfect ? "perfect" : "naive") +
                         " bot");
}

void MatchBot::Play(Style s) {
    style = s;
    phase = Phase::WaitStart;
    waitedFor = 0;
}

void MatchBot::OnDestroy() {
    // The finger outlives this component, so an action still queued would reach the input after
    // the bot is gone. A bot that is off leaves the finger alone.
    if (phase != Phase::Off) BotFinger::Get().Clear();
}

// Adds the drag in world space and converts back, so its length means the same at any resolution
// or zoom. Without a camera the finger stays on the anchor, which is no drag at all.
Engine::Vec2 MatchBot::FingerFor(Engine::Vec2 drag) const {
    Engine::Camera* cam = Engine::Camera::main();
    if (!cam) return anchor;
    Engine::Vec2 world = cam->ScreenToWorldPoint(anchor);
    return cam->WorldToScreenPoint(world + drag);
}

// Predicts a return by simulating the push RacketHandler gives, starting from the meeting point.
// Gravity scale and drag come from the real body, while position and velocity are replaced. Zero
// stands for no usable return, which works because a good landing has x above 0.
float MatchBot::ReturnLanding(Engine::Vec2 at, Engine::Vec2 gravity, float step) const {
    RacketHandler* r = racket.Get();
    Engine::Rigidbody2D* body = shuttle.Get();
    if (!r || !body || step <= 0) return 0;
    // The push is one physics step of the force, the middle of the racket's range.
    Engine::Vec2 force = (r->minForce + r->maxForce) * 0.5f + Engine::Vec2{expectedHandSpeed, 0};
    float mass = body->mass() > 0 ? body->mass() : 1;
    ShuttleState s = ShuttleState::Of(*body);
    s.position = at;
    // A force acting for one step changes speed by force * step / mass: (103, 200) over 0.02 s on
    // a mass of 1 gives (2.06, 4).
    s.velocity = force * (step / mass);
    // Over the net first.
    for (float t = 0; t < ShuttleFlight::MaxSeconds && s.position.x < 0; t += step) {
        s = ShuttleFlight::After(s, step, gravity, step);
        if (s.position.y < netTopY) return 0;
    }
    FlightReading down = ShuttleFlight::Descending(s, floorY, gravity, step);
    return down.found ? down.point.x : 0;
}

// Tries each aim height: where the shuttle falls through it, where a return from there would land,
// and how far that is from the opponent's head. With the opponent at 3, landings at 1.5 and 6
// score 1.5 and 3, so the second wins. When no height qualifies it returns false and leaves both
// outputs untouched.
bool MatchBot::BestMeeting(const ShuttleState& now, Engine::Vec2 gravity, float step, float& height,
                           FlightReading& meet) {
    float opponentX = opponentHead ? opponentHead->position().x : 0;
    // Scores are distances and cannot be negative, so -1 marks that none was found.
    float bestScore = -1, chosenScore = -1;
    float best = hitHeight;
    FlightReading bestMeet, chosenMeet;
    for (float h : aimHeights) {
        FlightReading m = ShuttleFlight::Descending(now, h, gravity, step);
        if (!m.found || m.point.x > -netMargin) continue;
        float landing = ReturnLanding(m.point, gravity, step);
        if (landing <= 0) continue;
        float score = std::fabs(landing - opponentX);
        if (score > bestScore) {
            bestScore = score;
            best = h;
            bestMeet = m;
        }
        // Exact comparison works because chosenHeight is a copy of a list entry. If that height no
        // longer qualifies, chosenScore stays at -1 and the best one replaces it at once.
        if (hasChosen && h == chosenHeight) {
            chosenScore = score;
            chosenMeet = m;
        }
    }
    if (bestScore < 0) return false;
    // Keep the height chosen unless another is clearly better: the racket should not dither.
    if (chosenScore >= 0 && bestScore < chosenScore + aimHysteresis) {
        height = chosenHeight;
        meet = chosenMeet;
        return true;
    }
    chosenHeight = height = best;
    hasChosen = true;
    meet = bestMeet;
    return true;
}

Engine::Vec2 MatchBot::Aim() {
    Engine::Rigidbody2D* body = shuttle.Get();
    BadmintonManager* m = manager.Get();
    BallManager* ball = m ? m->ball.Get() : nullptr;
    if (!body || (ball && ball->IsParked())) {
        // A parked shuttle on our serve spot comes straight down: wait under it.
        if (body && body->position().x < 0) return {body->position().x - serveOffset, hitHeight};
        return home;
    }
    Engine::Vec2 p = body->position();
    Engine::Vec2 v = body->velocity();
    float maxX = -netMargin;
    if (style == Style::Naive) {
        if (p.x > 0) return home;
        // Without a racket head the distance becomes zero, so a falling shuttle counts as within
        // reach.
        Engine::Vec2 head = racketHead ? racketHead->position().xy() : p;
        if ((p - head).Length() < reach && v.y < 0) return p;
        // Out of reach or still rising: follow the shuttle's x at the home height, without
        // crossing the net margin.
        return {std::min(p.x, maxX), home.y};
    }
    Engine::Vec2 gravity = Engine::PhysicsWorld::Get().Gravity();
    float step = Engine::Time().PhysicsStep();
    float height = hitHeight;
    FlightReading meet;
    if (!BestMeeting(ShuttleState::Of(*body), gravity, step, height, meet)) {
        // Forgetting the height lets the next approach choose freely, without the margin
        // protecting an old choice.
        hasChosen = false;
        // No height offers a good return, so settle for meeting the shuttle at the default height,
        // wherever the hit may send it.
        meet = ShuttleFlight::Descending(ShuttleState::Of(*body), hitHeight, gravity, step);
    }
    // Already below the hitting height on our half: go down after it.
    if (!meet.found) return p.x < 0 && v.y < 0 ? Engine::Vec2{std::min(p.x, maxX), p.y} : home;
    if (meet.point.x > 0) return home;
    Engine::Vec2 at{std::min(meet.point.x, maxX), height};
    // Until the swing is due, the head waits at the home height in line with the meeting point.
    // With a lead of 0.25 s, a meeting 0.2 s away starts the swing.
    if (meet.seconds < swingLead) {
        // Swing: the head goes up through where the shuttle will be a moment later.
        ShuttleState soon = ShuttleFlight::After(ShuttleState::Of(*body), meet.seconds + 0.05f, gravity, step);
        return {std::min(soon.position.x, maxX), soon.position.y + 0.3f};
    }
    return {at.x, home.y};
}

void MatchBot::Update() {
    BotFinger& finger = BotFinger::Get();
    BadmintonManager* m = manager.Get();
    if (!m) return;
    switch (phase) {
        case Phase::Off:
            return;
        case Phase::WaitStart: {
            Engine::Button* start = m->startBtn.Get();
            // Stay in this phase until the match is set up and its Start button is visible; the
            // delay below only counts while both hold.
            if (!m->SetUp() || !start || !start->gameObject().activeInHierarchy()) return;
            // A player looks at the court for a moment before pressing Start.
            if (waitedFor < startDelay) {
                // Unscaled time keeps the delay running even if game time is stopped.
                waitedFor += Engine::Time().UnscaledDeltaTime();
                return;
            }
            std::optional<Engine::Vec2> at = Engine::EventSystem::LocateElement(start->gameObject().name);
            // The button could not be located this frame; the phase is unchanged, so the next
            // Update tries again.
            if (!at) return;
            finger.Down(*at);
            phase = Phase::StartPressed;
            return;
        }
        case Phase::StartPressed:
            // The press queued last frame was delivered at this frame's start, so the slot is free
            // for the release.
            finger.Up();
            phase = Phase::Press;
            return;
        case Phase::Press:
            // Low on the screen, away from the score plate, the pause button and the cancel mark.
            anchor = {Engine::Screen::Width() * 0.5f, Engine::Screen::Height() * 0.8f};
            finger.Down(anchor);
            phase = Phase::Play;
            return;
        case Phase::Play: {
            if (m->GameOver()) {
                // Ends the press held since the Press phase.
                finger.Up();
                phase = Phase::Done;
                doneAt = Engine::Time().RealTimeSinceStart();
                return;
            }
            Engine::Vec2 head = racketHead ? racketHead->position().xy() : Engine::Vec2{};
            // The drag is eased by the head's own speed, so the racket settles where it aims.
            float dt = Engine::Time().UnscaledDeltaTime();
            // Speed is measured from the head's movement between frames; the first frame and a
            // zero dt have nothing to measure and count as standing still.
            Engine::Vec2 headSpeed = hasLastHead && dt > 0 ? (head - lastHead) * (1.0f / dt) : Engine::Vec2{};
            lastHead = head;
            hasLastHead = true;
            // The naive bot jerks the racket straight at its aim.
            float easing = style == Style::Perfect ? damping : 0;
            // Example: the aim is 1 unit away and the head moves towards it at 2 units/s. With
            // damping 0.25 and gain 3 the drag is (1 - 0.5) * 3 = 1.5, against 3 for the naive
            // bot.
            Engine::Vec2 drag = (Aim() - head - headSpeed * easing) * gain;
            float len = drag.Length();
            // Shortens the drag but keeps its direction: a length of 6 is scaled by 0.8 to reach
            // 4.8.
            if (len > maxDrag) drag *= maxDrag / len;
            finger.Move(FingerFor(drag));
            return;
        }
        case Phase::Done:
            if (autoplay && Engine::Time().RealTimeSinceStart() - doneAt >= quitDelay) {
                // Cleared so that the result is logged and the quit requested only once, as Update
                // keeps running in this phase.
                autoplay = false;
                Engine::Console::Log("autoplay: match " + std::string(m->playerScore > m->aiScore ? "won " : "lost ") +
                                     std::to_string(m->playerScore) + "-" + std::to_string(m->aiScore));
                if (Engine::App* app = Engine::App::Current()) app->Quit(0);
            }
            return;
    }
}

}  // namespace Vintrel
