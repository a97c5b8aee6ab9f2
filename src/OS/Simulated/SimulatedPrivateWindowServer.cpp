/*
 * Stands in for private system libraries: a list of images, each with a table of callable symbols.
 * A caller opens an image by path, looks a symbol up by name and calls the function it gets, which
 * counts the call and forwards to a method here. Those methods read and change the shared desktop
 * records, and use the activation object for focus and Space changes. Tests remove, rename or
 * replace symbols to act out systems that lack them, and restoreDefaults builds the tables anew.
 */
#include "OS/Simulated/SimulatedPrivateWindowServer.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "OS/PrivateWindowServerRecords.hpp"
#include "OS/Simulated/SimulatedAccessibility.hpp"
#include "OS/Simulated/SimulatedActivation.hpp"
#include "OS/Simulated/SimulatedDesktopRecords.hpp"
#include "OS/Simulated/SimulatedPermissions.hpp"
#include "OS/Simulated/SimulatedProcessInput.hpp"

namespace torvane::os {

namespace {

using namespace PrivateCallStatus;

// Both ID keys carry the same number, so a reader may use either one.
nlohmann::json spaceRecord(SpaceID space) {
    nlohmann::json record(nlohmann::json::value_t::object);
    record["ManagedSpaceID"] = space;
    record["id64"] = space;
    record["type"] = 0;
    return record;
}

}  // namespace

SimulatedPrivateWindowServer::SimulatedPrivateWindowServer(SimulatedDesktopRecords& records, SimulatedActivation& activation,
                                                           SimulatedAccessibility& accessibility,
                                                           SimulatedPermissions& permissions,
                                                           SimulatedProcessInput& processInput)
    : records_(records), activation_(activation), accessibility_(accessibility), permissions_(permissions),
      processInput_(processInput) {
    // Construction and a later reset share this path, so both end with the same images and
    // symbols.
    restoreDefaults();
}

ProcessSerialNumber SimulatedPrivateWindowServer::serialNumber(ProcessID pid) {
    // The pid goes into the low half and the high half stays 0, so pid 501 becomes {0, 501}.
    // processOf undoes exactly this, and the two must change together.
    return ProcessSerialNumber{0, static_cast<std::uint32_t>(pid)};
}

void SimulatedPrivateWindowServer::restoreDefaults() {
    // Each default function counts its calls under its default name, so tests can tell which
    // private calls the system made (and which it spared). Each holds its own counter, found by
    // name once here rather than at every call (a map's entries stay put, and none is erased).
    const auto counted = [this](std::string_view name) {
        // An existing counter keeps its value, so restoring the defaults does not set the counts
        // back to zero.
        auto* counter = &calls_.try_emplace(std::string(name), 0).first->second;
        return [counter] { ++*counter; };
    };
    const AXUIElementGetWindowFunction getWindow{
        [this, count = counted(PrivateSymbolName::axUIElementGetWindow)](const AXElement& element, WindowID& windowID) {
            count();
            return windowOfElement(element, windowID);
        }};
    const AXUIElementCreateWithRemoteTokenFunction createWithToken{
        [this, count = counted(PrivateSymbolName::axUIElementCreateWithRemoteToken)](std::span<const std::uint8_t> token) {
            count();
            return elementFromToken(token);
        }};
    const GetProcessForPIDFunction getProcess{
        [this, count = counted(PrivateSymbolName::getProcessForPID)](ProcessID pid, ProcessSerialNumber& number) {
            count();
            return processForPID(pid, number);
        }};
    const SetFrontProcessWithOptionsFunction processManagerFront{
        [this, count = counted(PrivateSymbolName::setFrontProcessWithOptions)](const ProcessSerialNumber& number,
                                                                               std::uint32_t options) {
            count();
            // The local constant being declared hides the method of the same name, so the method
            // has to be reached through this.
            return this->processManagerFront(number, options);
        }};
    const WindowServerSetFrontProcessFunction windowServerFront{
        [this, count = counted(PrivateSymbolName::windowServerSetFrontProcess)](const ProcessSerialNumber& number,
                                                                                WindowID window, std::uint32_t options) {
            count();
            return this->windowServerFront(number, window, options);
        }};
    const PostEventRecordToFunction postRecord{
        [this, count = counted(PrivateSymbolName::postEventRecordTo)](const ProcessSerialNumber& number,
                                                                      std::span<const std::uint8_t> record) {
            count();
            return postEventRecord(number, record);
        }};
    const DefaultConnectionFunction connection{[this, count = counted(PrivateSymbolName::defaultConnection)] {
        count();
        return connection_;
    }};
    const GetActiveSpaceFunction activeSpace{
        [this, count = counted(PrivateSymbolName::getActiveSpace)](std::int32_t connection) -> SpaceID {
            count();
            // A connection other than connection_ gets 0 instead of a Space.
            return connection == connection_ ? records_.activeSpace() : 0;
        }};
    const CopySpacesForWindowsFunction spaces{[this, count = counted(PrivateSymbolName::copySpacesForWindows)](
                                                  std::int32_t connection, std::uint32_t mask,
                                                  const nlohmann::json& numbers) {
        count();
        return spacesForWindows(connection, mask, numbers);
    }};
    const CopyManagedDisplaySpacesFunction displaySpaces{
        [this, count = counted(PrivateSymbolName::copyManagedDisplaySpaces)](std::int32_t connection) {
            count();
            return managedDisplaySpaces(connection);
        }};

    // These four functions go into two images, so a caller can still find them in one when the
    // other is removed. Both copies of a function add to the same counter.
    const auto spaceFunctions = [&](Image& image) {
        image.symbols.emplace(PrivateSymbolName::defaultConnection, connection);
        image.symbols.emplace(PrivateSymbolName::getActiveSpace, activeSpace);
        image.symbols.emplace(PrivateSymbolName::copySpacesForWindows, spaces);
        image.symbols.emplace(PrivateSymbolName::copyManagedDisplaySpaces, displaySpaces);
    };

    // The images are always rebuilt in the same order, so a handle obtained before a reset means
    // the same image after it.
    images_.clear();
    Image skyLight{std::string(PrivateImagePath::skyLight), true, {}};
    skyLight.symbols.emplace(PrivateSymbolName::windowServerSetFrontProcess, windowServerFront);
    skyLight.symbols.emplace(PrivateSymbolName::postEventRecordTo, postRecord);
    spaceFunctions(skyLight);
    Image coreGraphics{std::string(PrivateImagePath::coreGraphics), true, {}};
    spaceFunctions(coreGraphics);
    Image applicationServices{std::string(PrivateImagePath::applicationServices), true, {}};
    applicationServices.symbols.emplace(PrivateSymbolName::axUIElementGetWindow, getWindow);
    applicationServices.symbols.emplace(PrivateSymbolName::axUIElementCreateWithRemoteToken, createWithToken);
    applicationServices.symbols.emplace(PrivateSymbolName::getProcessForPID, getProcess);
    applicationServices.symbols.emplace(PrivateSymbolName::setFrontProcessWithOptions, processManagerFront);
    // This image repeats two of the four symbols in applicationServices, giving callers a second
    // place to find them.
    Image hiServices{std::string(PrivateImagePath::hiServices), true, {}};
    hiServices.symbols.emplace(PrivateSymbolName::axUIElementGetWindow, getWindow);
    hiServices.symbols.emplace(PrivateSymbolName::axUIElementCreateWithRemoteToken, createWithToken);

    images_.push_back(std::move(skyLight));
    images_.push_back(std::move(coreGraphics));
    images_.push_back(std::move(applicationServices));
    images_.push_back(std::move(hiServices));
}

std::optional<PrivateImageHandle> SimulatedPrivateWindowServer::openImage(std::string_view path) {
    for (std::size_t i = 0; i < images_.size(); ++i) {
        // A handle is the image's position plus one, which leaves 0 free to mean no image: the
        // second image, coreGraphics, gets 2.
        if (images_[i].path == path && images_[i].present) return static_cast<PrivateImageHandle>(i + 1);
    }
    return std::nullopt;
}

std::optional<PrivateSymbol> SimulatedPrivateWindowServer::lookupSymbol(PrivateImageHandle image, std::string_view name) {
    // Handles run from 1 to the number of images, so this check must come before the subtraction
    // below. Whether the image is present is tested only when it is opened, so a handle obtained
    // before removeImage still finds symbols.
    if (image == 0 || image > images_.size()) return std::nullopt;
    const auto& symbols = images_[image - 1].symbols;
    const auto found = symbols.find(name);
    if (found == symbols.end()) return std::nullopt;
    return found->second;
}

void SimulatedPrivateWindowServer::removeSymbol(std::string_view name) {
    for (auto& image : images_) {
        if (const auto found = image.symbols.find(name); found != image.symbols.end()) image.symbols.erase(found);
    }
}

void SimulatedPrivateWindowServer::removeImage(std::string_view path) {
    for (auto& image : images_) {
        // The image is marked, not erased, because handles are positions and erasing would shift
        // those of the images after it.
        if (image.path == path) image.present = false;
    }
}

void SimulatedPrivateWindowServer::renameSymbol(std::string_view name, std::string_view newName) {
    for (auto& image : images_) {
        const auto found = image.symbols.find(name);
        if (found == image.symbols.end()) continue;
        // The function is copied out first, since erasing the entry destroys it. It goes on
        // counting under its default name after the rename, and it replaces any symbol that
        // already has the new name.
        auto symbol = found->second;
        image.symbols.erase(found);
        image.symbols.insert_or_assign(std::string(newName), std::move(symbol));
    }
}

void SimulatedPrivateWindowServer::replaceSymbol(std::string_view name, PrivateSymbol symbol,
                                                 std::optional<std::string_view> imagePath) {
    for (auto& image : images_) {
        const bool has = image.symbols.find(name) != image.symbols.end();
        // With a path, the symbol is put into that image even if it was not there before. Without
        // one, it is replaced in each image that has it and added to none.
        if (imagePath ? image.path == *imagePath : has) image.symbols.insert_or_assign(std::string(name), symbol);
    }
}

std::optional<ProcessID> SimulatedPrivateWindowServer::processOf(const ProcessSerialNumber& number) const {
    // serialNumber writes 0 into the high half, so any other value cannot have come from it.
    if (number.highLongOfPSN != 0) return std::nullopt;
    const auto pid = static_cast<ProcessID>(number.lowLongOfPSN);
    const auto* app = records_.findApp(pid);
    if (!app || app->state.terminated) return std::nullopt;
    return pid;
}

AXError SimulatedPrivateWindowServer::windowOfElement(const AXElement& element, WindowID& windowID) {
    // The order of the checks decides which error wins: without the permission even an unknown
    // process answers apiDisabled, and a hung app is reported only for a window that exists. On
    // any error windowID is left untouched.
    if (!permissions_.isAccessibilityTrusted()) return AXError::apiDisabled;
    const auto* app = records_.findApp(element.pid);
    if (!app || app->state.terminated) return AXError::invalidUIElement;
    if (element.isApplication()) return AXError::illegalArgument;
    const auto* window = records_.findWindow(element);
    if (!window) return AXError::invalidUIElement;
    if (accessibility_.isHung(*app, element)) return AXError::cannotComplete;
    windowID = window->number;
    return AXError::success;
}

std::optional<AXElement> SimulatedPrivateWindowServer::elementFromToken(std::span<const std::uint8_t> token) {
    // Each token counts as a probe, including one that cannot be read or names no window. Unlike
    // windowOfElement, this asks neither for the permission nor whether the app is hung.
    ++remoteTokenProbes_;
    const auto fields = readRemoteToken(token);
    if (!fields) return std::nullopt;
    const AXElement element{fields->pid, fields->elementID};
    if (!records_.findWindow(element)) return std::nullopt;
    return element;
}

std::int32_t SimulatedPrivateWindowServer::processForPID(ProcessID pid, ProcessSerialNumber& number) {
    const auto* app = records_.findApp(pid);
    if (!app || app->state.terminated) return processNotFound;
    // The output is written on success only, so a caller must test the status before using the
    // number.
    number = serialNumber(pid);
    return 0;
}

std::int32_t SimulatedPrivateWindowServer::processManagerFront(const ProcessSerialNumber& number,
                                                                std::uint32_t options) {
    const auto pid = processOf(number);
    if (!pid) return processNotFound;
    const auto detail = fmt::format("processManager options={}", options);
    // A request is journaled as refused or as requested, not both. One that bringForward then
    // fails to carry out stays journaled as requested, though the caller gets parameterError.
    if (records_.app(*pid).refusesProcessManagerActivation) {
        records_.record(DesktopEventKind::activationRefused, *pid, std::nullopt, detail);
        return parameterError;
    }
    records_.record(DesktopEventKind::activationRequested, *pid, std::nullopt, detail);
    // Option bit 1 asks for the front window only.
    return activation_.bringForward(*pid, (options & 1U) == 0, std::nullopt) ? 0 : parameterError;
}

std::int32_t SimulatedPrivateWindowServer::windowServerFront(const ProcessSerialNumber& number, WindowID windowID,
                                                              std::uint32_t options) {
    const auto pid = processOf(number);
    if (!pid) return windowServerFailure;
    const auto* window = records_.findWindow(windowID);
    // The window must belong to the process named. Requests that fail here or above return before
    // anything is journaled or changed.
    if (!window || window->owner != *pid) return windowServerIllegalArgument;
    records_.record(DesktopEventKind::frontProcessRequested, *pid, windowID, fmt::format("options={}", options));
    auto& app = records_.app(*pid);
    // A hidden app is unhidden before its window's Space is shown and the window is raised.
    if (app.state.hidden) {
        app.state.hidden = false;
        records_.record(DesktopEventKind::unhidden, *pid);
    }
    activation_.showWindowSpace(*window);
    activation_.setFrontmost(*pid);
    // Only the named window is raised, not the app's others. This method does not itself set the
    // focused or main window; a make-key record sent through postEventRecord does that.
    records_.raise(windowID);
    // A window that lies on no display leaves the active display as it was.
    if (const auto* display = records_.displayOfWindow(*window)) records_.setActiveDisplay(display->id);
    return 0;
}

std::int32_t SimulatedPrivateWindowServer::postEventRecord(const ProcessSerialNumber& number,
                                                            std::span<const std::uint8_t> record) {
    const auto pid = processOf(number);
    if (!pid) return windowServerFailure;
    // Byte 8 exists only in a record of nine bytes or more; a shorter one is journaled as kind 0.
    const auto kind = record.size() > 8 ? record[8] : 0;
    records_.record(DesktopEventKind::eventRecordPosted, *pid, std::nullopt, fmt::format("kind={}", kind));
    // The bytes are copied because the span only views the caller's buffer. Delivery comes before
    // the record is interpreted, so the app receives records of every kind.
    processInput_.deliver(*pid, ProcessInput{ProcessInput::Source::eventRecord, std::nullopt,
                                                    std::vector<std::uint8_t>(record.begin(), record.end())});
    // A well-formed make-key record makes its window the app's key (focused) and main window.
    const auto makeKey = readMakeKeyRecord(record);
    // A record of another kind, or one that is malformed, still counts as posted and returns 0.
    if (!makeKey) return 0;
    const auto windowID = makeKey->window;
    const auto* window = records_.findWindow(windowID);
    auto& app = records_.app(*pid);
    // Focus moves only to a window of the addressed app, and only if focusSticks is set. The
    // status is 0 either way, so a caller learns whether it worked only by looking at the focus
    // afterwards.
    if (window && window->owner == *pid && app.focusSticks) {
        activation_.setFocusedWindow(app, windowID);
        activation_.setMainWindow(app, windowID);
    }
    return 0;
}

std::optional<nlohmann::json> SimulatedPrivateWindowServer::spacesForWindows(std::int32_t connection,
                                                                            std::uint32_t /*mask*/,
                                                                            const nlohmann::json& numbers) {
    if (connection != connection_ || !numbers.is_array()) return std::nullopt;
    // The answer is one merged list without duplicates, in the order the Spaces are first met:
    // windows on Spaces 3, 5 and 3 give [3, 5]. It does not say which window is on which Space, so
    // a caller who needs that must ask for one window at a time.
    auto result = nlohmann::json::array();
    const auto add = [&](SpaceID space) {
        if (std::find(result.begin(), result.end(), nlohmann::json(space)) == result.end()) result.push_back(space);
    };
    for (const auto& number : numbers) {
        // Entries that are not integers, are negative or name no window are skipped without
        // failing the whole call. An array with nothing usable gives an empty array, not nullopt.
        if (!number.is_number_integer() || number.get<std::int64_t>() < 0) continue;
        const auto* window = records_.findWindow(static_cast<WindowID>(number.get<std::int64_t>()));
        if (!window) continue;
        // A window on all Spaces reports those of the display it lies on, not those of every
        // display. If it lies on none, it adds nothing.
        if (window->state.allSpaces) {
            if (const auto* display = records_.displayOfWindow(*window)) {
                for (const auto space : display->spaces) add(space);
            }
        } else if (window->state.space) {
            add(*window->state.space);
        }
    }
    return result;
}

std::shared_ptr<const nlohmann::json> SimulatedPrivateWindowServer::managedDisplaySpaces(std::int32_t connection) {
    if (connection != connection_) return nullptr;
    const auto& displays = records_.displays();
    // Finished answers are kept with the display state they describe, and one that still fits is
    // returned without building anything. Answers are shared and const, so a caller may hold one
    // after it has dropped out of this list.
    const auto kept = std::ranges::find_if(keptDisplaySpaces_, [&](const auto& answer) { return describesDisplays(answer.first); });
    if (kept != keptDisplaySpaces_.end()) {
        // The answer just used moves to the front and those before it shift back by one: using C
        // in [A, B, C] gives [C, A, B]. The last entry is therefore the one unused for longest.
        std::rotate(keptDisplaySpaces_.begin(), kept, kept + 1);
        return keptDisplaySpaces_.front().second;
    }
    std::vector<nlohmann::json> spaceLists;
    spaceLists.reserve(displays.size());
    for (std::size_t i = 0; i < displays.size(); ++i) {
        const auto& display = displays[i];
        // Building a Space list is spared when the display at this position has the same uuid and
        // Spaces as at the last build. The current Space is not compared, as the list does not
        // contain it, so switching Spaces reuses every list.
        if (i < keptSpaceListsKey_.size() && std::get<0>(keptSpaceListsKey_[i]) == display.uuid &&
            std::get<1>(keptSpaceListsKey_[i]) == display.spaces) {
            // The old list may be moved from because keptSpaceLists_ is replaced as a whole after
            // the loop.
            spaceLists.push_back(std::move(keptSpaceLists_[i]));
            continue;
        }
        auto spaces = nlohmann::json::array();
        for (const auto space : display.spaces) spaces.push_back(spaceRecord(space));
        spaceLists.push_back(std::move(spaces));
    }
    keptSpaceLists_ = std::move(spaceLists);
    // The key is rewritten only now, since the loop above compares against the previous one. It
    // must keep one entry for each kept list, because its size is what bounds the index into them.
    keptSpaceListsKey_.clear();
    for (const auto& display : displays) keptSpaceListsKey_.emplace_back(display.uuid, display.spaces, display.currentSpace);
    auto result = nlohmann::json::array();
    for (std::size_t i = 0; i < displays.size(); ++i) {
        const auto& display = displays[i];
        nlohmann::json record(nlohmann::json::value_t::object);
        record["Display Identifier"] = display.uuid;
        record["Current Space"] = spaceRecord(display.currentSpace);
        record["Spaces"] = keptSpaceLists_[i];
        result.push_back(std::move(record));
    }
    // Making room before the insertion keeps the list within keptDisplaySpacesAnswers.
    if (keptDisplaySpaces_.size() == keptDisplaySpacesAnswers) keptDisplaySpaces_.pop_back();
    keptDisplaySpaces_.emplace(keptDisplaySpaces_.begin(), keptSpaceListsKey_,
                               std::make_shared<const nlohmann::json>(std::move(result)));
    return keptDisplaySpaces_.front().second;
}

bool SimulatedPrivateWindowServer::describesDisplays(const DisplaySpacesKey& key) const {
    const auto& displays = records_.displays();
    // The sizes are compared first, so the loop can index both lists by the same position. Order
    // matters: the same displays in another order do not match.
    if (key.size() != displays.size()) return false;
    for (std::size_t i = 0; i < displays.size(); ++i) {
        const auto& [uuid, spaces, current] = key[i];
        if (uuid != displays[i].uuid || spaces != displays[i].spaces || current != displays[i].currentSpace) return false;
    }
    return true;
}

std::uint64_t SimulatedPrivateWindowServer::callCount(std::string_view name) const {
    const auto found = calls_.find(name);
    // A name that has no counter reads as 0, the same as a function that was not called.
    return found == calls_.end() ? 0 : found->second;
}

std::uint64_t SimulatedPrivateWindowServer::totalCallCount() const {
    std::uint64_t total = 0;
    // A function offered by several images has one counter, so its calls enter the total once.
    for (const auto& [name, count] : calls_) total += count;
    return total;
}

}  // namespace torvane::os
