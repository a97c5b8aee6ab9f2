#pragma once

#include <charconv>
#include <limits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace torvane::os {

// A small persistent store of JSON values under text keys, shared by the whole program (the active
// profile, automatic profile switching, telemetry bookkeeping). Implementations are thread-safe.
// Storing never fails for the caller: a value that cannot be persisted stays in force for this run
// and the failure is logged.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    virtual std::optional<nlohmann::json> value(std::string_view key) const = 0;
    // Storing null removes the key.
    virtual void setValue(std::string_view key, nlohmann::json value) = 0;
    virtual void removeValue(std::string_view key) = 0;

    // The text stored under `key`; nothing when absent or not a text.
    std::optional<std::string> string(std::string_view key) const {
        const auto stored = value(key);
        if (!stored || !stored->is_string()) return std::nullopt;
        return stored->get<std::string>();
    }

    // As the platform's defaults read them: a Boolean, a non-zero number, or the text "true",
    // "yes" or "1" (any case) is true; anything else, or nothing, is false.
    bool boolean(std::string_view key) const {
        const auto stored = value(key);
        if (!stored) return false;
        if (stored->is_boolean()) return stored->get<bool>();
        if (stored->is_number()) return stored->get<double>() != 0.0;
        if (stored->is_string()) {
            std::string text = stored->get<std::string>();
            for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            return text == "true" || text == "yes" || text == "1";
        }
        return false;
    }

    // A whole number (a fraction is cut off), a Boolean as 0 or 1, or a text holding exactly a
    // whole number; 0 for anything else or nothing.
    std::int64_t integer(std::string_view key) const {
        const auto stored = value(key);
        if (!stored) return 0;
        if (stored->is_number_unsigned()) {
            const auto number = stored->get<std::uint64_t>();
            return number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ? 0 : static_cast<std::int64_t>(number);
        }
        if (stored->is_number_integer()) return stored->get<std::int64_t>();
        if (stored->is_number_float()) {
            const double number = stored->get<double>();
            return number > -9.2e18 && number < 9.2e18 ? static_cast<std::int64_t>(number) : 0;
        }
        if (stored->is_boolean()) return stored->get<bool>() ? 1 : 0;
        if (stored->is_string()) {
            const auto& text = stored->get_ref<const std::string&>();
            std::int64_t number = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
            return error == std::errc{} && end == text.data() + text.size() ? number : 0;
        }
        return 0;
    }
};

}  // namespace torvane::os
