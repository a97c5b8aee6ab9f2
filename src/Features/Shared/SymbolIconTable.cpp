#include "Features/Shared/SymbolIconTable.hpp"

#include <array>
#include <utility>

#include "Foundation/Utf8.hpp"

namespace torvane {

namespace {

std::string utf8Encoded(char32_t codePoint) {
    std::string text;
    utf8::append(text, codePoint);
    return text;
}

// Symbol names, in the platform's spelling, to Material Icons code points. Filled variants share
// the glyph of the plain one where the font has only one.
constexpr std::array<std::pair<std::string_view, char32_t>, 104> systemSymbols{{
    {"arrow.up", 0xe5d8},                        // arrow_upward
    {"arrow.down", 0xe5db},                      // arrow_downward
    {"arrow.uturn.backward", 0xe166},            // undo
    {"arrow.uturn.forward", 0xe15a},             // redo
    {"pencil", 0xe3c9},                          // edit
    {"folder.fill", 0xe2c7},                     // folder
    {"folder.badge.plus", 0xe2cc},               // create_new_folder
    {"externaldrive.badge.exclamationmark", 0xe002},  // warning
    {"exclamationmark.circle", 0xe001},          // error_outline
    {"macwindow.on.rectangle", 0xe3e0},          // filter_none
    {"app.dashed", 0xe5c3},                      // apps
    {"arrow.clockwise", 0xe5d5},                 // refresh
    {"bolt", 0xea0b},                            // bolt
    {"checkmark", 0xe5ca},                       // check
    {"checkmark.circle.fill", 0xe86c},           // check_circle
    {"checkmark.rectangle.stack", 0xe9b7},       // library_add_check
    {"chevron.down", 0xe5cf},                    // expand_more
    {"chevron.right", 0xe5cc},                   // chevron_right
    {"chevron.up.chevron.down", 0xe5d7},         // unfold_more
    {"doc.text.magnifyingglass", 0xe880},        // find_in_page
    {"envelope", 0xe158},                        // mail
    {"exclamationmark.triangle.fill", 0xe002},   // warning
    {"gearshape", 0xe8b8},                       // settings
    {"hammer", 0xea3c},                          // construction
    {"hand.raised", 0xe769},                     // front_hand
    {"hand.raised.fill", 0xe769},                // front_hand
    {"heart.fill", 0xe87d},                      // favorite
    {"info.circle", 0xe88f},                     // info_outline
    {"keyboard", 0xe312},                        // keyboard
    {"lock.shield.fill", 0xe32a},                // security
    {"escape", 0xe879},                          // exit_to_app
    {"macwindow", 0xe069},                       // web_asset
    {"paperplane.fill", 0xe163},                 // send
    {"person.crop.square", 0xe851},              // account_box
    {"play.rectangle", 0xf06a},                  // smart_display
    {"play.fill", 0xe037},                       // play_arrow
    {"stop.fill", 0xe047},                       // stop
    {"doc.text", 0xe873},                        // description
    {"power", 0xe8ac},                           // power_settings_new
    {"questionmark.circle", 0xe8fd},             // help_outline
    {"slider.horizontal.3", 0xe429},             // tune
    {"sparkles", 0xe65f},                        // auto_awesome
    {"square.and.arrow.up", 0xe6b8},             // ios_share
    {"square.grid.3x3", 0xe5c3},                 // apps
    {"xmark", 0xe5cd},                           // close
    {"xmark.circle.fill", 0xe5c9},               // cancel
    {"hand.wave", 0xe766},                       // waving_hand
    {"arrow.up.forward.square", 0xe89e},         // open_in_new
    {"app", 0xe1bd},                             // widgets
    {"chevron.left", 0xe5cb},                    // chevron_left
    {"doc.on.doc", 0xe14d},                      // content_copy
    {"folder", 0xe2c7},                          // folder
    {"magnifyingglass", 0xe8b6},                 // search
    {"minus.circle", 0xe15d},                    // remove_circle_outline
    {"plus", 0xe145},                            // add
    {"minus", 0xe15b},                           // remove
    {"circle", 0xe836},                          // radio_button_unchecked
    {"square.grid.2x2.fill", 0xe9b0},            // grid_view
    {"terminal", 0xeb8e},                        // terminal
    {"arrow.left.arrow.right", 0xe8d4},          // swap_horiz
    {"rectangle.3.offgrid", 0xe871},             // dashboard
    {"checkmark.seal", 0xef76},                  // verified
    {"arrow.counterclockwise", 0xe042},          // replay
    {"trash", 0xe872},                           // delete
    // The regression pages.
    {"play.circle",                           0xe039},  // play_circle_outline
    {"progress.indicator",                    0xe863},  // autorenew
    {"arrow.forward.app",                     0xe89e},  // open_in_new
    {"square.stack.3d.up",                    0xe53b},  // layers
    {"pin",                                   0xf10d},  // push_pin
    {"wand.and.sparkles",                     0xe663},  // auto_fix_high
    {"shield.checkered",                      0xe8e8},  // verified_user
    {"app.fill",                              0xe1bd},  // widgets
    {"scope",                                 0xe1b3},  // gps_fixed
    {"minus.square",                          0xe909},  // indeterminate_check_box
    {"eye.slash",                             0xe8f5},  // visibility_off
    {"bolt.fill",                             0xea0b},  // bolt
    {"clock",                                 0xe8b5},  // schedule
    {"arrow.down.to.line",                    0xe258},  // vertical_align_bottom
    {"arrow.up.to.line",                      0xe25a},  // vertical_align_top
    {"note.text",                             0xe26c},  // notes
    {"checkmark.circle",                      0xe92d},  // check_circle_outline
    {"xmark.circle",                          0xe888},  // highlight_off
    {"stop.circle.fill",                      0xef71},  // stop_circle
    {"equal",                                 0xe25d},  // drag_handle
    {"arrow.up.left.and.arrow.down.right",    0xe5d0},  // fullscreen
    {"rectangle.inset.filled",                0xe3c6},  // crop_square
    {"rectangle.lefthalf.filled",             0xe949},  // vertical_split
    {"rectangle.righthalf.filled",            0xe949},  // vertical_split
    {"rectangle.center.inset.filled",         0xe3b4},  // center_focus_strong
    {"rectangle.tophalf.inset.filled",        0xe947},  // horizontal_split
    {"display",                               0xe30c},  // desktop_windows
    {"rectangle.2.swap",                      0xe8d4},  // swap_horiz
    {"square.and.arrow.down",                 0xe2c4},  // file_download
    {"arrow.left", 0xe5c4},                      // arrow_back
    {"circle.fill", 0xe061},                     // fiber_manual_record
    // The welcome's practices.
    {"circle.inset.filled", 0xe837},             // radio_button_checked
    {"waveform", 0xe1b8},                        // graphic_eq
    {"arrow.forward.app.fill", 0xe89e},          // open_in_new
    {"keyboard.fill", 0xe312},                   // keyboard
    {"rectangle.dashed", 0xe162},                // select_all
    {"rectangle.inset.filled.and.person.filled", 0xe069},  // web_asset
    {"rectangle.stack", 0xe3e0},                 // filter_none
    {"hand.raised.circle.fill", 0xe769},         // front_hand
    {"lock.shield", 0xe32a},                     // security
}};

}  // namespace

std::optional<SymbolGlyph> symbolGlyph(const SymbolImageSource& source) {
    if (source.kind == SymbolImageSource::Kind::asset) {
        // The program's own images: the Hyper key is drawn as a keyboard, the two share services
        // by their marks.
        if (source.name == "hyper.key") return SymbolGlyph{SymbolGlyph::Font::icons, utf8Encoded(0xe312)};
        if (source.name == "x-logo") return SymbolGlyph{SymbolGlyph::Font::text, "\U0001D54F"};
        if (source.name == "mastodon-logo") return SymbolGlyph{SymbolGlyph::Font::icons, utf8Encoded(0xe0e6)};
        return std::nullopt;
    }
    // The icon font has no Shift key; the text font's arrow is the one on the key.
    if (source.name == "shift") return SymbolGlyph{SymbolGlyph::Font::text, "\u21E7"};
    for (const auto& [name, codePoint] : systemSymbols) {
        if (name == source.name) return SymbolGlyph{SymbolGlyph::Font::icons, utf8Encoded(codePoint)};
    }
    return std::nullopt;
}

}  // namespace torvane
