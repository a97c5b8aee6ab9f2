/*
 * Lets layout tests write split trees as short text, compare them as text and read failures
 * easily. The tree function parses the notation into nodes and text prints nodes back through
 * their stream operator, so a test can state both input and expectation as strings. Further
 * helpers build windows with consistent process data and grow random layouts from a caller's
 * random engine. Everything is inline because several test sources include the header.
 */
#pragma once

#include <cctype>
#include <cstdint>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Features/Layout/LayoutPlacementNode.hpp"
#include "Features/Layout/LayoutPlacementSelection.hpp"
#include "Features/Layout/LayoutRegionResizePlan.hpp"
#include "Features/Layout/TidyUpGeometry.hpp"
#include "Features/Layout/WindowLayoutContext.hpp"
#include "Features/Layout/WindowMaximizeRestoreStore.hpp"
#include "Features/Layout/WindowResizeSteps.hpp"
#include "Foundation/Geometry.hpp"
#include "Foundation/Uuid.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"

// Readable values in test failures.
namespace torvane {

// GoogleTest finds PrintTo by argument-dependent lookup, which is why these overloads sit in
// torvane and not in torvane::testing.
inline void PrintTo(const Rect& rect, std::ostream* out) {
    *out << "Rect(" << rect.origin.x << ", " << rect.origin.y << ", " << rect.size.width << ", " << rect.size.height << ")";
}
// A star after the id marks a selected region, as in "1* Rect(16, 16, 476, 768)".
inline void PrintTo(const LayoutPlacementRegion& region, std::ostream* out) {
    *out << region.id << (region.isSelected ? "* " : " ");
    PrintTo(region.frame, out);
}
inline void PrintTo(const WindowLayoutContext& context, std::ostream* out) {
    PrintTo(context.screenFrame, out);
    *out << " gap " << rawValue(context.gap);
}
inline void PrintTo(const GridSpan& span, std::ostream* out) { *out << "cells " << span.start << "…" << span.end; }
inline void PrintTo(const WindowMaximizeRestoreEvaluation& evaluation, std::ostream* out) {
    // Indexed by the numeric value of the kind, so the names must keep the enumeration's order,
    // and a new kind needs an entry here or the lookup runs past the array.
    constexpr const char* kinds[] = {"restorable", "invalidated", "contextChanged", "none"};
    *out << kinds[static_cast<int>(evaluation.kind)] << (evaluation.origin.isWorkspace() ? " (workspace) " : " ");
    PrintTo(evaluation.frame, out);
}

}  // namespace torvane

namespace torvane::testing {

// Trees written as the node prints them: a region id, or "h(…)" / "v(…)" with children separated
// by commas and optional weights in braces: "h(1, v(2, 3)){2, 1}".
class LayoutTreeReader {
public:
    // Only a view is stored, so the text has to outlive the reader; tree() meets this by reading
    // within one expression.
    explicit LayoutTreeReader(std::string_view text) : text_(text) {}

    // Parses one node and insists that nothing but spaces follows, so "h(1, 2) 3" throws rather
    // than losing its tail.
    LayoutPlacementNode read() {
        auto node = node_();
        skipSpaces();
        if (position_ != text_.size()) fail();
        return node;
    }

private:
    // Recursive descent: a letter h or v opens a split whose children are read by the same method,
    // and anything else must be a region id. Repeated ids and a weight count that differs from the
    // child count are not checked here.
    LayoutPlacementNode node_() {
        skipSpaces();
        if (position_ < text_.size() && (text_[position_] == 'h' || text_[position_] == 'v')) {
            const auto axis = text_[position_++] == 'h' ? LayoutPlacementAxis::horizontal : LayoutPlacementAxis::vertical;
            expect('(');
            // The first child is read unconditionally, so "h()" fails in number().
            std::vector<LayoutPlacementNode> children{node_()};
            while (peek(',')) children.push_back(node_());
            expect(')');
            // Stays empty when there are no braces, which keeps "no weights" distinct from equal
            // weights written out.
            std::optional<LayoutPlacementNode::Weights> weights;
            if (peek('{')) {
                weights.emplace();
                do weights->push_back(number()); while (peek(','));
                expect('}');
            }
            return LayoutPlacementNode::split(axis, std::move(children), std::move(weights));
        }
        return LayoutPlacementNode::region(number());
    }
    // Reads an id or a weight. A lone "-" passes the check for an empty match, and std::stoll then
    // throws std::invalid_argument itself; a number too large throws std::out_of_range.
    std::int64_t number() {
        skipSpaces();
        const std::size_t start = position_;
        if (position_ < text_.size() && text_[position_] == '-') ++position_;
        while (position_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[position_]))) ++position_;
        if (start == position_) fail();
        return std::stoll(std::string(text_.substr(start, position_ - start)));
    }
    // Consumes the character when it matches, in spite of the name; on a mismatch only the spaces
    // before it are skipped. The loops over commas rely on this to advance.
    bool peek(char c) {
        skipSpaces();
        if (position_ < text_.size() && text_[position_] == c) {
            ++position_;
            return true;
        }
        return false;
    }
    void expect(char c) {
        if (!peek(c)) fail();
    }
    void skipSpaces() {
        while (position_ < text_.size() && text_[position_] == ' ') ++position_;
    }
    [[noreturn]] void fail() const { throw std::invalid_argument("bad tree text: " + std::string(text_)); }

    std::string_view text_;
    std::size_t position_ = 0;
};

inline LayoutPlacementNode tree(std::string_view text) { return LayoutTreeReader(text).read(); }

inline std::string text(const LayoutPlacementNode& node) {
    std::ostringstream stream;
    stream << node;
    return stream.str();
}

// A set of region ids as "{1, 2}".
inline std::string text(const LayoutRegionIDSet& ids) {
    std::string out = "{";
    // A size above 1 means an id already follows the opening brace, so a comma is due.
    for (const auto id : ids) out += (out.size() > 1 ? ", " : "") + std::to_string(id);
    return out + "}";
}

// Tidy Up candidates as "title command; title command", in order.
inline std::string describe(const std::vector<TidyUpCandidate>& candidates) {
    std::ostringstream out;
    for (const auto& candidate : candidates) {
        // The write position is 0 only before the first candidate, so the separator goes between
        // entries and not in front.
        out << (out.tellp() > 0 ? "; " : "") << candidate.target.window.title << ' ' << candidate.command;
    }
    return out.str();
}

// A window of process `pid` with the given bounds; the number, when given, is its window number.
inline SelectedWindow layoutWindow(std::optional<Rect> bounds, os::ProcessID pid = 100, std::string title = "Window",
                                   std::optional<os::WindowID> number = std::nullopt) {
    SelectedWindow window;
    // A fresh id on each call keeps two windows with equal arguments distinct.
    window.window.id = Uuid::random();
    window.window.ownerPID = pid;
    window.window.title = std::move(title);
    window.window.role = "AXWindow";
    window.window.subrole = "AXStandardWindow";
    window.window.bounds = bounds;
    window.window.cgWindowID = number;
    // The same pid goes into the window and its owner, and the owner's names derive from it: 100
    // gives "App 100" and "com.example.app100".
    window.owner.processIdentifier = pid;
    window.owner.localizedName = "App " + std::to_string(pid);
    window.owner.bundleIdentifier = "com.example.app" + std::to_string(pid);
    return window;
}

// A layout grown the way a user grows one: random arrow steps (some combining, some with regions
// excluded) and random resize steps, from a single region until it has `regions` regions.
inline LayoutPlacementSelection randomLayout(std::mt19937& random, std::size_t regions) {
    LayoutPlacementSelection selection;
    std::uniform_int_distribution<int> direction(0, 3);
    std::uniform_int_distribution<int> action(0, 9);
    // The guard bounds the loop, since steps may add no region; after 2000 steps the layout may
    // have fewer regions than asked for.
    for (int guard = 0; guard < 2000 && selection.root.regionIDs().size() < regions; ++guard) {
        // The cast needs the direction enumeration to have its four values at 0 to 3.
        const auto d = static_cast<LayoutPlacementDirection>(direction(random));
        const int kind = action(random);
        // Of ten equally likely actions, six move or split, two combine, one grows and one
        // shrinks.
        if (kind < 6) {
            selection.moveOrSplit(d, {});
        } else if (kind < 8) {
            selection.combine(d, {});
        } else {
            const bool grow = kind == 8;
            // No plan means the step is impossible, for instance on a single region, and the
            // layout stays as it is.
            if (auto plan = LayoutRegionResizePlan::step(selection.root, selection.selectedRegionID, selection.nextRegionID,
                                                         selection.selectedSet(), 16, grow)) {
                selection.root = plan->snapshot.root;
            }
        }
    }
    // Leaves just the one selected region, so callers do not start from a leftover combination.
    selection.combinedSelection.reset();
    return selection;
}

}  // namespace torvane::testing
