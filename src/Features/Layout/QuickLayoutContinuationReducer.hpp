#pragma once

#include <concepts>
#include <optional>
#include <utility>

#include "Foundation/Uuid.hpp"
#include "Platform/Hotkeys/QuickLayoutControl.hpp"

namespace torvane {

// Carries a Quick Layout hold across an app switch. While the hold is down the user may press an
// app shortcut; the rest of the hold (the moment it is reached, the control keys) must then apply
// to the window the switch focused, not to the one focused when the hold began. A plain value
// over any equatable target (the coordinator uses `SelectedWindow`): it turns events into at most
// one effect and never acts itself.
template <std::equality_comparable Target>
class QuickLayoutContinuationReducer {
public:
    // One continuation: from the start of an app switch until an effect, a failed switch or the
    // hold's next start, release or cancel.
    struct Session {
        // Identifies the app switch that began it; a late result of an older switch carries
        // another id and is ignored.
        Uuid id;
        // The window the switch focused; none until it reports one.
        std::optional<Target> target;
        // The last control that arrived while waiting; a later one replaces it.
        std::optional<QuickLayoutControl> queuedControl;
        // The hold was reached while waiting.
        bool revealDeadlineReached = false;

        bool operator==(const Session&) const = default;
    };

    struct Effect {
        enum class Kind {
            // Open Quick Layout for the target, shown at once.
            reveal,
            // Open Quick Layout for the target (hidden) and perform the control.
            handleControl,
        };

        Kind kind = Kind::reveal;
        Target target;
        // Set exactly for `handleControl`.
        std::optional<QuickLayoutControl> control;

        static Effect reveal(Target target) { return Effect{Kind::reveal, std::move(target), std::nullopt}; }
        static Effect handleControl(Target target, QuickLayoutControl control) {
            return Effect{Kind::handleControl, std::move(target), std::move(control)};
        }

        bool operator==(const Effect&) const = default;
    };

    // What the end of an app switch leads to.
    struct SwitchOutcome {
        std::optional<Effect> effect;
        // The switch focused nothing and ended the session: the engine's running hold is
        // cancelled too, so Quick Layout does not open for the old window.
        bool cancelsHold = false;

        bool operator==(const SwitchOutcome&) const = default;
    };

    const std::optional<Session>& session() const { return session_; }

    // Whether the reducer takes this control while a session exists: the controls that open a
    // closed Quick Layout. The others pass through to the normal routing.
    static bool takes(const QuickLayoutControl& control) { return control.opensClosedQuickLayout(); }

    // Begins a session with a new id, replacing any session, and returns the id for the switch
    // to report back with.
    Uuid beginSession() {
        session_ = Session{Uuid::random(), std::nullopt, std::nullopt, false};
        return session_->id;
    }

    // Ends the session: any session without an id, only its own with one. Returns whether a
    // session ended.
    bool cancelSession(std::optional<Uuid> id = std::nullopt) {
        if (!session_) return false;
        if (id && *id != session_->id) return false;
        session_.reset();
        return true;
    }

    // A control key. One the reducer takes is queued (replacing an earlier one) and, with a known
    // target, handled at once.
    std::optional<Effect> receive(const QuickLayoutControl& control) {
        if (!takes(control) || !session_) return std::nullopt;
        session_->queuedControl = control;
        return resolve();
    }

    // The hold was reached.
    std::optional<Effect> revealDeadlineReached() {
        if (!session_) return std::nullopt;
        session_->revealDeadlineReached = true;
        return resolve();
    }

    // The switch of `sessionID` focused `target`.
    std::optional<Effect> resolveTarget(Target target, Uuid sessionID) {
        if (!session_ || session_->id != sessionID) return std::nullopt;
        session_->target = std::move(target);
        return resolve();
    }

    // The switch of `sessionID` ended, having focused `focusedWindow` or nothing: a focused window
    // resolves the target; anything else ends that session (only that one) and its hold.
    SwitchOutcome continueAfterSwitch(std::optional<Target> focusedWindow, Uuid sessionID) {
        if (focusedWindow) return SwitchOutcome{resolveTarget(std::move(*focusedWindow), sessionID), false};
        return SwitchOutcome{std::nullopt, cancelSession(sessionID)};
    }

    bool operator==(const QuickLayoutContinuationReducer&) const = default;

private:
    std::optional<Effect> resolve() {
        if (!session_ || !session_->target) return std::nullopt;
        if (session_->queuedControl) {
            auto effect = Effect::handleControl(std::move(*session_->target), std::move(*session_->queuedControl));
            session_.reset();
            return effect;
        }
        if (session_->revealDeadlineReached) {
            auto effect = Effect::reveal(std::move(*session_->target));
            session_.reset();
            return effect;
        }
        return std::nullopt;
    }

    std::optional<Session> session_;
};

}  // namespace torvane
