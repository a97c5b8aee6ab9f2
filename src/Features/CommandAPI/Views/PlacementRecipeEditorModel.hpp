#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

#include "Features/CommandAPI/TorvaneCommandEnumerations.hpp"

namespace torvane {

// The Automation page's placement recipe editor: one menu per step of the draft's recipe (the
// first a plain direction), adding a step up to the limit and removing any but the first. The
// recipe belongs to the page's draft; out-of-range choices from the view change nothing.
// Main thread.
class PlacementRecipeEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Automation page's model.")
    // {"title", "rowTitle", "choices", "selectedIndex", "canRemove"} per step.
    Q_PROPERTY(QVariantList steps READ steps NOTIFY changed)
    Q_PROPERTY(bool canAddStep READ canAddStep NOTIFY changed)

public:
    // `edited` is called after each change of the recipe.
    PlacementRecipeEditorModel(std::vector<TorvaneWindowPlacementStep>& recipe, std::function<void()> edited,
                               QObject* parent = nullptr);

    QVariantList steps() const;
    bool canAddStep() const;

    // A step chosen from its menu, a step added or removed.
    Q_INVOKABLE void chooseStep(int index, int choice);
    Q_INVOKABLE void addStep();
    Q_INVOKABLE void removeStep(int index);

Q_SIGNALS:
    void changed();

private:
    std::vector<TorvaneWindowPlacementStep>& recipe_;
    std::function<void()> edited_;
};

}  // namespace torvane
