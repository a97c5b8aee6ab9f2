/*
 * Turns the draft's recipe into menu rows for the view and writes the picks back into the same
 * vector, which it holds by reference and does not own. A row's index is its step's position in
 * the recipe. Edits go through the editor functions and then run the edited callback.
 */
#include "Features/CommandAPI/Views/PlacementRecipeEditorModel.hpp"

#include <QStringList>
#include <QVariantMap>

#include <algorithm>

#include "Features/CommandAPI/AutomationActionDraft.hpp"
#include "Features/Shared/Views/QtText.hpp"

namespace torvane {

namespace editor = placementRecipeEditor;

namespace {

// steps() and chooseStep() both take their menu from here, so a choice index from the view means
// the step that was shown at that place.
const std::vector<TorvaneWindowPlacementStep>& choicesOfStep(std::size_t index) {
    return index == 0 ? editor::firstStepChoices() : editor::laterStepChoices();
}

}  // namespace

PlacementRecipeEditorModel::PlacementRecipeEditorModel(std::vector<TorvaneWindowPlacementStep>& recipe,
                                                       std::function<void()> edited, QObject* parent)
    : QObject(parent), recipe_(recipe), edited_(std::move(edited)) {}

QVariantList PlacementRecipeEditorModel::steps() const {
    QVariantList steps;
    for (std::size_t index = 0; index < recipe_.size(); ++index) {
        const auto step = recipe_[index];
        const auto& choices = choicesOfStep(index);
        QStringList titles;
        for (const auto choice : choices) titles.push_back(qText(editor::stepTitle(choice)));
        // The position in the menu, 2 for the third choice, or -1 when the step is not among the
        // choices for its place.
        const auto selected = std::ranges::find(choices, step);
        steps.push_back(QVariantMap{
            {QStringLiteral("title"), qText(editor::stepTitle(step))},
            {QStringLiteral("rowTitle"), qText(editor::stepRowTitle(index))},
            {QStringLiteral("choices"), titles},
            {QStringLiteral("selectedIndex"), selected == choices.end() ? -1 : static_cast<int>(selected - choices.begin())},
            {QStringLiteral("canRemove"), editor::canRemoveStep(index)},
        });
    }
    return steps;
}

bool PlacementRecipeEditorModel::canAddStep() const { return editor::canAddStep(recipe_); }

void PlacementRecipeEditorModel::chooseStep(int index, int choice) {
    // The sign is tested before the cast, since -1 as std::size_t would be a huge index. A refused
    // index or choice returns without running the callback.
    if (index < 0 || static_cast<std::size_t>(index) >= recipe_.size()) return;
    const auto& choices = choicesOfStep(static_cast<std::size_t>(index));
    if (choice < 0 || static_cast<std::size_t>(choice) >= choices.size()) return;
    editor::chooseStep(recipe_, static_cast<std::size_t>(index), choices[static_cast<std::size_t>(choice)]);
    if (edited_) edited_();
}

void PlacementRecipeEditorModel::addStep() {
    editor::addStep(recipe_);
    if (edited_) edited_();
}

void PlacementRecipeEditorModel::removeStep(int index) {
    if (index < 0) return;
    editor::removeStep(recipe_, static_cast<std::size_t>(index));
    if (edited_) edited_();
}

}  // namespace torvane
