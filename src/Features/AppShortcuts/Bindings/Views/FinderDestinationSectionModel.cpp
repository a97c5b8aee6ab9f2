/*
 * Presents the stored folder destinations as rows and runs one add or edit draft beside them. Row
 * edits go through a writer to the store at once, while sheet edits change only the draft until it
 * is saved. The getters keep no copies: they read the store or the draft each time, and the two
 * signals tell the view which half to read again. Saving and deleting both compare the active
 * profile with the one noted at opening before they write.
 */
#include "Features/AppShortcuts/Bindings/Views/FinderDestinationSectionModel.hpp"
#include "Features/Shared/Views/QtText.hpp"

#include <QUrl>

#include "Foundation/Localization.hpp"
#include "OS/FolderReferences.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

// Holds the services by reference, so they must outlive this model. A settings change emits both
// signals, because the draft's conflict mark is worked out against the store just as the rows are.
FinderDestinationSectionModel::FinderDestinationSectionModel(const AppShortcutsServices& services, QObject* parent)
    : QObject(parent), services_(services) {
    subscriptions_.push_back(services_.store.observeSettings([this](const AppSettings&) {
        Q_EMIT changed();
        Q_EMIT editorChanged();
    }));
    // Failures mark only the stored rows, so the editor's properties need no signal here.
    if (services_.observeRegistrationFailures) {
        subscriptions_.push_back(services_.observeRegistrationFailures([this] { Q_EMIT changed(); }));
    }
    // A notification that names the profile the draft was opened in leaves the draft alone.
    subscriptions_.push_back(services_.store.observeActiveProfileID([this](const std::string& profileID) {
        if (draft_ && profileID != editorProfileID_) close();
    }));
}

FinderDestinationWriter FinderDestinationSectionModel::writer() const {
    return FinderDestinationWriter(services_.store, services_.coordinator);
}

// Conflicts and failures are fetched once before the loop, so all rows are judged against the same
// state. A row without a key reports key code -1.
QVariantList FinderDestinationSectionModel::destinations() const {
    const auto conflicts = services_.store.shortcuts().shortcutConflicts();
    const auto failures = services_.registrationFailures ? services_.registrationFailures() : std::vector<ShortcutRegistrationFailure>{};
    QVariantList list;
    for (const auto& binding : services_.store.settings().destinationBindings) {
        const auto name = binding.displayName();
        // Without folder references the last known location is still shown as the path, but the
        // row is marked unavailable because nothing can check it.
        const auto url = services_.folderReferences ? resolvedFolderURL(binding.folder, *services_.folderReferences)
                                                    : binding.folder.lastKnownURL;
        list.push_back(QVariantMap{
            {QStringLiteral("id"), qText(binding.id.text())},
            {QStringLiteral("name"), qText(name)},
            {QStringLiteral("path"), qText(url.path().string())},
            {QStringLiteral("isAvailable"),
             services_.folderReferences != nullptr && services_.folderReferences->isFolder(url.path())},
            {QStringLiteral("keyCode"), binding.keyBinding ? static_cast<int>(binding.keyBinding->keyCode) : -1},
            {QStringLiteral("keyName"), binding.keyBinding ? qText(binding.keyBinding->key) : QString()},
            {QStringLiteral("shortcutLayer"), layerName(binding.shortcutLayer)},
            {QStringLiteral("isConflicting"), isDestinationConflicting(conflicts, binding.id)},
            {QStringLiteral("hasRegistrationFailure"), hasDestinationRegistrationFailure(failures, binding.id)},
            {QStringLiteral("recorderAccessibilityName"), qText(localizedFormat("Shortcut for %@", {name}))},
            {QStringLiteral("editTitle"), qText(localizedFormat("Edit %@", {name}))},
        });
    }
    return list;
}

QVariantMap FinderDestinationSectionModel::appShortcutModifiers() const {
    return modifierMap(services_.store.settings().appShortcutModifiers);
}

QString FinderDestinationSectionModel::editorTitle() const {
    return qText(localized(isEditMode_ ? "Edit Finder Folder" : "Add Finder Folder"));
}
QString FinderDestinationSectionModel::editorName() const { return draft_ ? qText(draft_->displayName) : QString(); }
QString FinderDestinationSectionModel::editorNamePlaceholder() const { return draft_ ? qText(draft_->suggestedName()) : QString(); }
QString FinderDestinationSectionModel::editorFolderPath() const {
    return draft_ && draft_->folderURL ? qText(draft_->folderURL->path().string()) : qText(localized("No folder selected"));
}
QString FinderDestinationSectionModel::editorFolderButtonTitle() const {
    return qText(localized(draft_ && draft_->folderURL ? "Change\u2026" : "Choose\u2026"));
}
// Gives -1 when there is no draft or the draft has no key, the same mark the rows use.
int FinderDestinationSectionModel::editorKeyCode() const {
    return draft_ && draft_->keyBinding ? static_cast<int>(draft_->keyBinding->keyCode) : -1;
}
QString FinderDestinationSectionModel::editorKeyName() const {
    return draft_ && draft_->keyBinding ? qText(draft_->keyBinding->key) : QString();
}
QString FinderDestinationSectionModel::editorShortcutLayer() const {
    return layerName(draft_ ? draft_->shortcutLayer : HyperShortcutLayer::base);
}
bool FinderDestinationSectionModel::editorIsConflicting() const { return draft_ && draft_->hasShortcutConflict(services_.store); }
QString FinderDestinationSectionModel::editorRecorderAccessibilityName() const {
    return draft_ ? qText(localizedFormat("Shortcut for %@", {draft_->effectiveName()})) : QString();
}
QString FinderDestinationSectionModel::editorErrorMessage() const {
    return draft_ && draft_->errorMessage ? qText(*draft_->errorMessage) : QString();
}
QString FinderDestinationSectionModel::deleteConfirmationTitle() const {
    return draft_ ? qText(localizedFormat("Delete %@?", {draft_->effectiveName()})) : QString();
}

// The pointer leads into the store's own settings, so use it before anything changes them. With
// three bindings, indexes 0 to 2 give a binding, while -1 and 3 give null.
const DestinationBinding* FinderDestinationSectionModel::bindingAt(int index) const {
    const auto& bindings = services_.store.settings().destinationBindings;
    if (index < 0 || static_cast<std::size_t>(index) >= bindings.size()) return nullptr;
    return &bindings[static_cast<std::size_t>(index)];
}

// Negative codes stand for no key and are dropped here, since the cast would turn -1 into
// 4294967295. A stale row index is ignored as well.
void FinderDestinationSectionModel::recordKey(int index, int keyCode, const QString& key, int layer) {
    const auto* binding = bindingAt(index);
    if (binding == nullptr || keyCode < 0) return;
    writer().updateKey(*binding, KeyBinding{static_cast<std::uint32_t>(keyCode), key.toStdString()}, layerFromIndex(layer));
}

void FinderDestinationSectionModel::clearKey(int index) {
    if (const auto* binding = bindingAt(index)) writer().updateKey(*binding, std::nullopt, HyperShortcutLayer::base);
}

// Starts from no binding under a fresh random id, replacing any draft still open.
void FinderDestinationSectionModel::beginAdd() {
    if (services_.folderReferences == nullptr) return;
    draft_ = FinderDestinationDraft::make(std::nullopt, *services_.folderReferences, Uuid::random());
    isEditMode_ = false;
    editorProfileID_ = services_.store.activeProfileID();
    Q_EMIT editorChanged();
}

// The draft keeps the binding's own id, which is what deleteDestination later hands to the writer.
void FinderDestinationSectionModel::beginEdit(int index) {
    const auto* binding = bindingAt(index);
    if (binding == nullptr || services_.folderReferences == nullptr) return;
    draft_ = FinderDestinationDraft::make(*binding, *services_.folderReferences, binding->id);
    isEditMode_ = true;
    editorProfileID_ = services_.store.activeProfileID();
    Q_EMIT editorChanged();
}

void FinderDestinationSectionModel::setEditorName(const QString& name) {
    if (!draft_) return;
    draft_->displayName = name.toStdString();
    Q_EMIT editorChanged();
}

void FinderDestinationSectionModel::chooseFolder(const QString& folder) {
    if (!draft_ || folder.isEmpty()) return;
    const QUrl url(folder);
    const auto path = url.isLocalFile() ? url.toLocalFile() : folder;
    draft_->chooseFolder(FileURL::fromPath(path.toStdString(), true));
    Q_EMIT editorChanged();
}

void FinderDestinationSectionModel::recordEditorShortcut(int keyCode, const QString& key, int layer) {
    if (!draft_ || keyCode < 0) return;
    draft_->recordShortcut(KeyBinding{static_cast<std::uint32_t>(keyCode), key.toStdString()}, layerFromIndex(layer));
    Q_EMIT editorChanged();
}

void FinderDestinationSectionModel::clearEditorShortcut() {
    if (!draft_) return;
    draft_->clearShortcut();
    Q_EMIT editorChanged();
}

// The profile is checked again here, so a draft from another profile is dropped without a write
// even if it is still open.
void FinderDestinationSectionModel::save() {
    if (!draft_ || services_.folderReferences == nullptr) return;
    if (services_.store.activeProfileID() != editorProfileID_) {
        close();
        return;
    }
    // On failure the draft stays as the user left it, and the signal makes the view read
    // editorErrorMessage again.
    auto binding = draft_->save(*services_.folderReferences);
    if (!binding) {
        Q_EMIT editorChanged();
        return;
    }
    // Closed first: the write redraws the section.
    close();
    writer().save(*binding);
}

// Applies only in edit mode, as an added draft has nothing stored to remove. The id is copied out
// first because close() destroys the draft. After a profile switch the sheet still closes, but
// nothing is removed.
void FinderDestinationSectionModel::deleteDestination() {
    if (!draft_ || !isEditMode_) return;
    const auto id = draft_->id;
    const bool sameProfile = services_.store.activeProfileID() == editorProfileID_;
    close();
    if (sameProfile) writer().remove(id);
}

void FinderDestinationSectionModel::cancel() { close(); }

// Does nothing without a draft, so repeated calls emit no signal. The edit mode flag keeps its
// value, so editorTitle and editorHeight do not change as the sheet goes away.
void FinderDestinationSectionModel::close() {
    if (!draft_) return;
    draft_.reset();
    Q_EMIT editorChanged();
}

}  // namespace torvane
