#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace torvane {

// A list read far more often than changed, by readers that run callbacks from it: a reader takes
// the whole list as it is (`current`, one reference count) and keeps it for as long as it walks
// it, and a change makes a new list in its place, so no reader copies the list or holds a lock
// while it walks. Not locked itself: its owner's lock guards `current` and `change`.
template <typename Item>
class ReplacedList {
public:
    using Items = std::vector<Item>;

    std::shared_ptr<const Items> current() const { return items_; }
    const Items& operator*() const { return *items_; }
    const Items* operator->() const { return items_.get(); }

    // Makes the list anew from a copy that `edit` changes.
    template <typename Edit>
    void change(Edit&& edit) {
        auto items = std::make_shared<Items>(*items_);
        std::forward<Edit>(edit)(*items);
        items_ = std::move(items);
    }

private:
    std::shared_ptr<const Items> items_ = std::make_shared<const Items>();
};

}  // namespace torvane
