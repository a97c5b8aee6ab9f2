#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "OS/Accessibility.hpp"

namespace torvane::os {

class SimulatedAccessibility;
class SimulatedActivation;
class SimulatedDeferredWork;
class SimulatedDesktopRecords;
class SimulatedPermissions;
class SimulatedWindowFrames;
struct SimulatedApp;
struct SimulatedWindow;

// An observer of one app of the simulated desktop.
class SimulatedAXObserver final : public AXObserver {
public:
    SimulatedAXObserver(SimulatedAccessibility& accessibility, std::uint64_t id, ProcessID pid, std::weak_ptr<int> desktopAlive);
    ~SimulatedAXObserver() override;

    AXError addNotification(const AXElement& element, std::string_view notification) override;
    AXError removeNotification(const AXElement& element, std::string_view notification) override;

private:
    SimulatedAccessibility& accessibility_;
    std::uint64_t id_;
    ProcessID pid_;
    std::weak_ptr<int> desktopAlive_;
};

// The accessibility interface of the simulated desktop. Window elements are named by their app's
// pid and their element id; the application element carries no id. It keeps the observers and
// the faults tests inject into calls: hung apps and elements (calls time out with
// `cannotComplete` and are journaled), failed or overridden attribute reads and writes, focus
// writes an app ignores, observers that cannot be made or registered.
class SimulatedAccessibility final : public Accessibility {
public:
    SimulatedAccessibility(SimulatedDesktopRecords& records, SimulatedWindowFrames& frames, SimulatedActivation& activation,
                           SimulatedPermissions& permissions, SimulatedDeferredWork& later)
        : records_(records), frames_(frames), activation_(activation), permissions_(permissions), later_(later) {}

    AXElement applicationElement(ProcessID pid) override;
    AXError setMessagingTimeout(const AXElement& element, float seconds) override;
    std::expected<AXValue, AXError> copyAttributeValue(const AXElement& element, std::string_view attribute) override;
    // Reaches the element once for all the attributes; each read is journaled as a single one is.
    void copyAttributeValues(const AXElement& element, std::span<const std::string_view> attributes,
                             std::span<std::expected<AXValue, AXError>> values, bool untilTimeOut) override;
    AXError setAttributeValue(const AXElement& element, std::string_view attribute, const AXValue& value) override;
    std::expected<bool, AXError> isAttributeSettable(const AXElement& element, std::string_view attribute) override;
    AXError performAction(const AXElement& element, std::string_view action) override;
    std::expected<ProcessID, AXError> processIdentifier(const AXElement& element) override;
    std::expected<std::unique_ptr<AXObserver>, AXError> createObserver(ProcessID pid,
                                                                       AXObserverCallback callback) override;

    // Posts the notification to the app's observers that registered it on the application element.
    void notify(ProcessID pid, std::string_view notification, const AXElement& element);
    // The app quit: its observers hear nothing more.
    void forgetApp(ProcessID pid);
    // Whether calls to the element time out.
    bool isHung(const SimulatedApp& app, const AXElement& element) const;
    std::optional<float> messagingTimeout(const AXElement& element) const;

    // Faults, set by tests. What an app's elements answer is part of what a reader sees of its
    // windows, so each moves the owner's window count on.
    void setAppHung(ProcessID pid, bool hung);
    void setElementHung(const AXElement& element, bool hung);
    // Reads and/or writes of one attribute of one element fail with `error`.
    void failAttributeRead(const AXElement& element, std::string_view attribute, AXError error);
    void failAttributeWrite(const AXElement& element, std::string_view attribute, AXError error);
    // Reads of the attribute give this value (of any type) instead of the real one.
    void overrideAttribute(const AXElement& element, std::string_view attribute, AXValue value);
    void clearAttributeFaults();
    // Focus written by the program (accessibility writes, precise focus) is ignored by the app.
    void setFocusSticks(ProcessID pid, bool sticks);
    void failObserverCreation(ProcessID pid, AXError error);
    void failObserverRegistration(ProcessID pid, std::string_view notification, AXError error);
    // Attribute reads are many, so the journal keeps them only while asked to.
    void setJournalsAttributeReads(bool journals) { journalsAttributeReads_ = journals; }

    // What an observer asks of the registrations it holds.
    AXError registerNotification(std::uint64_t observer, ProcessID pid, const AXElement& element,
                                 std::string_view notification);
    AXError unregisterNotification(std::uint64_t observer, const AXElement& element, std::string_view notification);
    void dropObserver(std::uint64_t observer) { observers_.erase(observer); }

private:
    struct AttributeFault {
        std::optional<AXError> readError;
        std::optional<AXError> writeError;
        std::optional<AXValue> value;
    };
    struct ObserverRegistration {
        ProcessID pid = 0;
        AXObserverCallback callback;
        std::set<std::pair<AXElement, std::string>> notifications;
    };

    // What a call on an element reaches: its app, and its window unless it is the app's element.
    struct Reached {
        SimulatedApp& app;
        SimulatedWindow* window = nullptr;
    };
    // The app and window a call on the element reaches, or the error it gives before it reaches
    // the app (no trust, no such element, an app that does not answer).
    std::expected<Reached, AXError> reach(const AXElement& element, std::string_view what);
    // The error `reach` gives, if any.
    std::optional<AXError> refusal(const AXElement& element, std::string_view what);
    std::expected<AXValue, AXError> read(const AXElement& element, std::string_view attribute);
    // What a reached element answers for the attribute.
    std::expected<AXValue, AXError> answer(const AXElement& element, const Reached& reached, std::string_view attribute);
    void journalRead(const AXElement& element, const SimulatedWindow* window, std::string_view attribute,
                     const std::expected<AXValue, AXError>& result);
    std::expected<AXValue, AXError> readApplication(const SimulatedApp& app, std::string_view attribute);
    std::expected<AXValue, AXError> readWindow(SimulatedWindow& window, std::string_view attribute);
    AXError writeApplication(SimulatedApp& app, std::string_view attribute, const AXValue& value);
    AXError writeWindow(SimulatedWindow& window, std::string_view attribute, const AXValue& value);
    const AttributeFault* attributeFault(const AXElement& element, std::string_view attribute) const;

    SimulatedDesktopRecords& records_;
    SimulatedWindowFrames& frames_;
    SimulatedActivation& activation_;
    SimulatedPermissions& permissions_;
    SimulatedDeferredWork& later_;

    std::map<std::pair<AXElement, std::string>, AttributeFault> attributeFaults_;
    std::set<AXElement> hungElements_;
    // Set before every read of a listing, so found by hash among every window's.
    std::unordered_map<AXElement, float> messagingTimeouts_;
    std::map<ProcessID, AXError> observerCreationFaults_;
    std::map<std::pair<ProcessID, std::string>, AXError> observerRegistrationFaults_;
    std::map<std::uint64_t, ObserverRegistration> observers_;
    std::uint64_t nextObserverID_ = 1;
    bool journalsAttributeReads_ = false;
};

}  // namespace torvane::os
