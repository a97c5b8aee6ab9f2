/*
 * Hashes a window snapshot by folding each field that its defaulted equality compares into one
 * seed, so equal snapshots hash alike. A field left out of the comparison must be left out here
 * too, or equal snapshots could land in different buckets.
 */
#include "Platform/Accessibility/CGWindowSnapshot.hpp"

#include "Foundation/HashCombine.hpp"

std::size_t std::hash<torvane::CGWindowSnapshot>::operator()(const torvane::CGWindowSnapshot& window) const noexcept {
    using torvane::hashCombine;
    std::size_t seed = 0;
    hashCombine(seed, window.id);
    hashCombine(seed, window.ownerPID);
    hashCombine(seed, window.title);
    hashCombine(seed, window.bounds);
    hashCombine(seed, window.layer);
    hashCombine(seed, window.alpha);
    hashCombine(seed, window.isOnScreen);
    hashCombine(seed, window.spaceIDs);
    hashCombine(seed, window.activeSpaceID);
    hashCombine(seed, window.stableSortHint);
    return seed;
}
