/*
 * Keeps the keycaps of the keystroke overlay and moves them bit by bit to where they belong. show
 * and dismissAll decide which keycaps stay and which are exiting, layout works out where they go
 * and stores that as their target, and advance takes one step towards the target and removes those
 * that have faded out. The three share states_ and two orders, one of keycap ids and one of slots.
 * A slot can hold several keycaps at once, so an old key can fade out where a new one fades in.
 */
#include "Features/ShortcutReplay/ShortcutReplayKeycapAnimation.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace torvane {
namespace {

using Role = ShortcutReplayKeystrokePart::Role;

// Share of the remaining distance covered per advance call, not per second. A keycap leaving from
// opacity 1 goes to 0.72, then about 0.52, and on the fifteenth call falls below 0.01 and is
// removed.
constexpr double fadeStep = 0.28;
// Slower than the fade: a keycap 100 points from its place needs 22 calls to come within the half
// point at which advance puts it there.
constexpr double slideStep = 0.22;

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::ranges::find(list, value) != list.end();
}

// Only comes closer to the target and in practice doesn't land on it, which is why advance snaps
// values that are near enough.
double approach(double current, double target, double step) { return current + (target - current) * step; }

bool isNear(const Rect& a, const Rect& b, double tolerance) {
    return std::abs(a.origin.x - b.origin.x) < tolerance && std::abs(a.origin.y - b.origin.y) < tolerance &&
           std::abs(a.size.width - b.size.width) < tolerance && std::abs(a.size.height - b.size.height) < tolerance;
}

}  // namespace

// Makes the given parts the current ones and marks the rest as exiting. An empty list changes
// nothing; dismissAll is the way to clear the overlay.
void ShortcutReplayKeycapAnimation::show(const std::vector<ShortcutReplayKeystrokePart>& parts) {
    if (parts.empty()) return;
    std::vector<std::pair<ShortcutReplayKeystrokePart, std::string>> items;
    int modifiers = 0;
    int keys = 0;
    for (const auto& part : parts) {
        // Modifiers and keys are numbered separately, so a slot name depends on role and position,
        // not on the key. One modifier with A gives "modifier-0" and "key-0"; if B then replaces
        // A, it takes "key-0" as well and the two cross-fade in one place.
        items.emplace_back(part, part.role == Role::modifier ? "modifier-" + std::to_string(modifiers++)
                                                              : "key-" + std::to_string(keys++));
    }
    std::set<std::string> incoming;
    for (const auto& [part, slot] : items) incoming.insert(part.id);

    for (const auto& id : displayOrder_) {
        if (!incoming.contains(id)) {
            if (auto state = states_.find(id); state != states_.end()) state->second.isExiting = true;
        }
    }
    for (const auto& [part, slot] : items) {
        if (auto state = states_.find(part.id); state != states_.end()) {
            // A keycap already on screen keeps its opacity, scale and position. If it was fading
            // out, it turns back from where it was instead of starting anew.
            state->second.part = part;
            state->second.slotID = slot;
            state->second.isExiting = false;
        } else {
            states_.emplace(part.id, ShortcutReplayKeycapState{.part = part, .slotID = slot});
        }
    }

    // Exiting keycaps come first in their old order, followed by the new parts in theirs.
    std::vector<std::string> order;
    for (const auto& id : displayOrder_) {
        const auto state = states_.find(id);
        if (!incoming.contains(id) && state != states_.end() && state->second.isExiting) order.push_back(id);
    }
    std::vector<std::string> slots;
    for (const auto& [part, slot] : items) {
        order.push_back(part.id);
        slots.push_back(slot);
    }
    // An old slot no longer in use stays, after the current ones, while an exiting keycap is still
    // in it. Without it layout would skip that keycap and it would vanish at once.
    for (const auto& slot : layoutSlotOrder_) {
        if (contains(slots, slot)) continue;
        const bool holdsExiting = std::ranges::any_of(
            states_, [&](const auto& entry) { return entry.second.slotID == slot && entry.second.isExiting; });
        if (holdsExiting) slots.push_back(slot);
    }
    displayOrder_ = std::move(order);
    layoutSlotOrder_ = std::move(slots);
}

// Only marks the keycaps; they go as advance fades them out. With no keycaps left, the two orders
// are cleared directly.
void ShortcutReplayKeycapAnimation::dismissAll() {
    if (states_.empty()) {
        reset();
        return;
    }
    for (const auto& id : displayOrder_) {
        if (auto state = states_.find(id); state != states_.end()) state->second.isExiting = true;
    }
}

void ShortcutReplayKeycapAnimation::reset() {
    states_.clear();
    displayOrder_.clear();
    layoutSlotOrder_.clear();
}

// Takes one animation step and returns whether any keycap still has some way to go, so the caller
// can stop once it gives false. A keycap without a target from layout fades but does not slide.
bool ShortcutReplayKeycapAnimation::advance() {
    bool moves = false;
    for (const auto& id : displayOrder_) {
        const auto found = states_.find(id);
        if (found == states_.end()) continue;
        auto& state = found->second;
        const double targetOpacity = state.isExiting ? 0.0 : 1.0;
        const double targetScale = state.isExiting ? 0.96 : 1.0;
        state.opacity = approach(state.opacity, targetOpacity, fadeStep);
        state.scale = approach(state.scale, targetScale, fadeStep);
        if (state.targetRect) {
            if (!state.currentRect) {
                // The first known position is taken over at once, so a new keycap does not slide
                // in from elsewhere.
                state.currentRect = state.targetRect;
            } else {
                Rect& current = *state.currentRect;
                const Rect& target = *state.targetRect;
                current = Rect(approach(current.origin.x, target.origin.x, slideStep),
                               approach(current.origin.y, target.origin.y, slideStep),
                               approach(current.size.width, target.size.width, slideStep),
                               approach(current.size.height, target.size.height, slideStep));
                if (isNear(current, target, 0.5)) {
                    current = target;
                } else {
                    moves = true;
                }
            }
        }
        // Opacity and scale settle together, when both are within 0.01. This also gives an exiting
        // keycap the exact 0 that the removal below tests for.
        if (std::abs(state.opacity - targetOpacity) < 0.01 && std::abs(state.scale - targetScale) < 0.01) {
            state.opacity = targetOpacity;
            state.scale = targetScale;
        } else {
            moves = true;
        }
        if (state.isExiting && state.opacity <= 0) states_.erase(found);
    }
    // Done after the loop, which is still walking displayOrder_ while states are erased. Slots go
    // once no state names them, so the others can close the gap at the next layout.
    std::erase_if(displayOrder_, [&](const std::string& id) { return !states_.contains(id); });
    std::erase_if(layoutSlotOrder_, [&](const std::string& slot) {
        return std::ranges::none_of(states_, [&](const auto& entry) { return entry.second.slotID == slot; });
    });
    return moves;
}

// Scales with the view within limits: a height of 1000 gives 62, while 600 would give 37.2 and is
// raised to 42, and 2000 would give 124 and is cut to 104.
double ShortcutReplayKeycapAnimation::pointSize(double viewHeight) { return std::clamp(viewHeight * 0.062, 42.0, 104.0); }

// Sizes the keycaps, sets the slots in a centred row and stores each place as the target for
// advance. The returned keycap rectangles are the current ones, which may still be on their way,
// while the slot rectangles are the final ones. If given, moves becomes true when a keycap is half
// a point or more from its place.
std::vector<ShortcutReplayKeycapSlot> ShortcutReplayKeycapAnimation::layout(const Rect& bounds,
                                                                            ShortcutReplayKeystrokeOverlayAnchor anchor,
                                                                            const TextMeasure& measure, bool* moves) {
    if (moves) *moves = false;
    const double fontSize = pointSize(bounds.size.height);
    const auto positionOf = [&](const std::string& id) {
        const auto found = std::ranges::find(displayOrder_, id);
        return found == displayOrder_.end() ? std::ptrdiff_t{0} : found - displayOrder_.begin();
    };
    // Holds pointers into states_, which stay good because nothing in this method adds or removes
    // a state.
    std::map<std::string, std::vector<ShortcutReplayKeycapState*>> groups;
    for (const auto& id : displayOrder_) {
        if (auto state = states_.find(id); state != states_.end()) groups[state->second.slotID].push_back(&state->second);
    }
    // A keycap that is staying decides the slot's role; the first one does if all are exiting.
    const auto roleOf = [](const std::vector<ShortcutReplayKeycapState*>& group) {
        for (const auto* state : group) {
            if (!state->isExiting) return state->part.role;
        }
        return group.front()->part.role;
    };

    std::vector<ShortcutReplayKeycapSlot> slots;
    std::vector<std::vector<ShortcutReplayKeycapState*>> slotStates;
    std::optional<Role> previousRole;
    for (const auto& slotID : layoutSlotOrder_) {
        auto group = groups.find(slotID);
        if (group == groups.end() || group->second.empty()) continue;
        auto& members = group->second;
        // Exiting keycaps come before those that stay, and display order decides within the two
        // groups.
        std::ranges::stable_sort(members, [&](const auto* left, const auto* right) {
            if (left->isExiting != right->isExiting) return left->isExiting;
            return positionOf(left->part.id) < positionOf(right->part.id);
        });
        ShortcutReplayKeycapSlot slot{.id = slotID};
        for (const auto* state : members) {
            const Size text = measure(state->part.text, fontSize);
            const double height = text.height + 2 * 0.24 * fontSize;
            // The width is at least 1.08 times the height, so a narrow letter still gets a full
            // keycap. At font size 50, text of 30 by 60 gives a height of 84 and a width of 90.72
            // rather than 72.
            const double width = std::max(text.width + 2 * 0.42 * fontSize, 1.08 * height);
            slot.keycaps.push_back({state->part.id, state->part.text, Rect(0, 0, width, height), state->part.role,
                                    state->opacity, state->scale});
            // The slot takes the greatest width and height among its keycaps, so it fits the old
            // and the new one during a cross-fade.
            slot.rect.size.width = std::max(slot.rect.size.width, width);
            slot.rect.size.height = std::max(slot.rect.size.height, height);
        }
        const Role role = roleOf(members);
        if (!slots.empty()) {
            // The gap is wider where the modifiers end and the keys begin: 11 instead of 6 at font
            // size 50. The first slot has none, which keeps the row centred.
            const bool widens = previousRole == Role::modifier && role == Role::key;
            slot.leadingGap = (widens ? 0.22 : 0.12) * fontSize;
        }
        previousRole = role;
        slots.push_back(std::move(slot));
        // Stored in the same sorted order as slot.keycaps, so index k below means the same keycap
        // in both lists.
        slotStates.push_back(members);
    }

    double totalWidth = 0;
    double rowHeight = 0;
    for (const auto& slot : slots) {
        totalWidth += slot.rect.size.width + slot.leadingGap;
        rowHeight = std::max(rowHeight, slot.rect.size.height);
    }
    // Distance from the top or bottom edge, within limits: a height of 1000 gives 85, and 800
    // would give 68 and is raised to 80. The centre anchor doesn't use it.
    const double margin = std::clamp(bounds.size.height * 0.085, 80.0, 180.0);
    const double minY = bounds.origin.y;
    const double maxY = bounds.origin.y + bounds.size.height;
    // y grows upwards here: the top anchor counts down from maxY and the bottom one up from minY.
    const double rowY = anchor == ShortcutReplayKeystrokeOverlayAnchor::top      ? maxY - margin - rowHeight
                        : anchor == ShortcutReplayKeystrokeOverlayAnchor::center ? (minY + maxY) / 2 - rowHeight / 2
                                                                                 : minY + margin;
    double x = bounds.origin.x + bounds.size.width / 2 - totalWidth / 2;
    for (std::size_t index = 0; index < slots.size(); ++index) {
        auto& slot = slots[index];
        x += slot.leadingGap;
        slot.rect.origin = {x, rowY};
        x += slot.rect.size.width;
        for (std::size_t k = 0; k < slot.keycaps.size(); ++k) {
            auto& keycap = slot.keycaps[k];
            const Size size = keycap.rect.size;
            // Keycaps smaller than their slot are centred in it, so those sharing a slot share a
            // middle point.
            const Rect placed(slot.rect.origin.x + (slot.rect.size.width - size.width) / 2,
                              slot.rect.origin.y + (slot.rect.size.height - size.height) / 2, size.width, size.height);
            auto* state = slotStates[index][k];
            if (!state->currentRect) {
                // A new keycap starts in its final place and only fades in; those already shown
                // slide there through advance.
                state->currentRect = placed;
            } else if (moves && !isNear(*state->currentRect, placed, 0.5)) {
                *moves = true;
            }
            state->targetRect = placed;
            keycap.rect = *state->currentRect;
        }
    }
    return slots;
}

}  // namespace torvane
