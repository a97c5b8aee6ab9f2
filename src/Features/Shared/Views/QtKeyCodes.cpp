/*
 * Maps Qt key events to the settings' virtual key codes through one constant table.
 * platformKeyCode looks an event up by its native scan code when it has one and by its Qt key
 * otherwise, handing a Shift without a scan code to shiftKeyCode, which can also tell the side by
 * keysym. isModifierKeyEvent works from the Qt key alone and needs no table. The functions keep no
 * state, so they can be called in any order.
 */
#include "Features/Shared/Views/QtKeyCodes.hpp"

#include <array>

namespace torvane {
namespace {

namespace vk = os::vk;

// One physical key: the scan code finds it first, and the two Qt keys serve events that carry no
// scan code.
struct Row {
    // The XKB key code of the key (Linux input code + 8).
    quint32 xkbKeyCode;
    // What Qt reports for the key on a US layout without and with Shift.
    int qtKey;
    int shiftedQtKey;
    os::KeyCode keyCode;
};

// The order matters for lookups by Qt key, where the first match wins: Control and Meta each have
// two rows with the left key first, so an event without a scan code gives vk::control or
// vk::command and not the right-hand code. Qt reports Shift+Tab as Key_Backtab, hence the second
// key in the Tab row.
constexpr std::array rows{
    Row{38, Qt::Key_A, Qt::Key_A, vk::a},           Row{56, Qt::Key_B, Qt::Key_B, vk::b},
    Row{54, Qt::Key_C, Qt::Key_C, vk::c},           Row{40, Qt::Key_D, Qt::Key_D, vk::d},
    Row{26, Qt::Key_E, Qt::Key_E, vk::e},           Row{41, Qt::Key_F, Qt::Key_F, vk::f},
    Row{42, Qt::Key_G, Qt::Key_G, vk::g},           Row{43, Qt::Key_H, Qt::Key_H, vk::h},
    Row{31, Qt::Key_I, Qt::Key_I, vk::i},           Row{44, Qt::Key_J, Qt::Key_J, vk::j},
    Row{45, Qt::Key_K, Qt::Key_K, vk::k},           Row{46, Qt::Key_L, Qt::Key_L, vk::l},
    Row{58, Qt::Key_M, Qt::Key_M, vk::m},           Row{57, Qt::Key_N, Qt::Key_N, vk::n},
    Row{32, Qt::Key_O, Qt::Key_O, vk::o},           Row{33, Qt::Key_P, Qt::Key_P, vk::p},
    Row{24, Qt::Key_Q, Qt::Key_Q, vk::q},           Row{27, Qt::Key_R, Qt::Key_R, vk::r},
    Row{39, Qt::Key_S, Qt::Key_S, vk::s},           Row{28, Qt::Key_T, Qt::Key_T, vk::t},
    Row{30, Qt::Key_U, Qt::Key_U, vk::u},           Row{55, Qt::Key_V, Qt::Key_V, vk::v},
    Row{25, Qt::Key_W, Qt::Key_W, vk::w},           Row{53, Qt::Key_X, Qt::Key_X, vk::x},
    Row{29, Qt::Key_Y, Qt::Key_Y, vk::y},           Row{52, Qt::Key_Z, Qt::Key_Z, vk::z},
    Row{10, Qt::Key_1, Qt::Key_Exclam, vk::one},    Row{11, Qt::Key_2, Qt::Key_At, vk::two},
    Row{12, Qt::Key_3, Qt::Key_NumberSign, vk::three}, Row{13, Qt::Key_4, Qt::Key_Dollar, vk::four},
    Row{14, Qt::Key_5, Qt::Key_Percent, vk::five},  Row{15, Qt::Key_6, Qt::Key_AsciiCircum, vk::six},
    Row{16, Qt::Key_7, Qt::Key_Ampersand, vk::seven}, Row{17, Qt::Key_8, Qt::Key_Asterisk, vk::eight},
    Row{18, Qt::Key_9, Qt::Key_ParenLeft, vk::nine}, Row{19, Qt::Key_0, Qt::Key_ParenRight, vk::zero},
    Row{20, Qt::Key_Minus, Qt::Key_Underscore, vk::minus}, Row{21, Qt::Key_Equal, Qt::Key_Plus, vk::equal},
    Row{34, Qt::Key_BracketLeft, Qt::Key_BraceLeft, vk::leftBracket},
    Row{35, Qt::Key_BracketRight, Qt::Key_BraceRight, vk::rightBracket},
    Row{47, Qt::Key_Semicolon, Qt::Key_Colon, vk::semicolon}, Row{48, Qt::Key_Apostrophe, Qt::Key_QuoteDbl, vk::quote},
    Row{49, Qt::Key_QuoteLeft, Qt::Key_AsciiTilde, vk::grave}, Row{51, Qt::Key_Backslash, Qt::Key_Bar, vk::backslash},
    Row{59, Qt::Key_Comma, Qt::Key_Less, vk::comma}, Row{60, Qt::Key_Period, Qt::Key_Greater, vk::period},
    Row{61, Qt::Key_Slash, Qt::Key_Question, vk::slash},
    Row{65, Qt::Key_Space, Qt::Key_Space, vk::space}, Row{36, Qt::Key_Return, Qt::Key_Return, vk::returnKey},
    Row{9, Qt::Key_Escape, Qt::Key_Escape, vk::escape}, Row{23, Qt::Key_Tab, Qt::Key_Backtab, vk::tab},
    Row{22, Qt::Key_Backspace, Qt::Key_Backspace, vk::deleteKey},
    Row{50, Qt::Key_Shift, Qt::Key_Shift, vk::shift}, Row{62, Qt::Key_Shift, Qt::Key_Shift, vk::rightShift},
    Row{37, Qt::Key_Control, Qt::Key_Control, vk::control}, Row{105, Qt::Key_Control, Qt::Key_Control, vk::rightControl},
    Row{64, Qt::Key_Alt, Qt::Key_Alt, vk::option},   Row{108, Qt::Key_AltGr, Qt::Key_AltGr, vk::rightOption},
    Row{133, Qt::Key_Meta, Qt::Key_Meta, vk::command}, Row{134, Qt::Key_Meta, Qt::Key_Meta, vk::rightCommand},
    Row{66, Qt::Key_CapsLock, Qt::Key_CapsLock, vk::capsLock},
    Row{67, Qt::Key_F1, Qt::Key_F1, vk::f1},         Row{68, Qt::Key_F2, Qt::Key_F2, vk::f2},
    Row{69, Qt::Key_F3, Qt::Key_F3, vk::f3},         Row{70, Qt::Key_F4, Qt::Key_F4, vk::f4},
    Row{71, Qt::Key_F5, Qt::Key_F5, vk::f5},         Row{72, Qt::Key_F6, Qt::Key_F6, vk::f6},
    Row{73, Qt::Key_F7, Qt::Key_F7, vk::f7},         Row{74, Qt::Key_F8, Qt::Key_F8, vk::f8},
    Row{75, Qt::Key_F9, Qt::Key_F9, vk::f9},         Row{76, Qt::Key_F10, Qt::Key_F10, vk::f10},
    Row{95, Qt::Key_F11, Qt::Key_F11, vk::f11},      Row{96, Qt::Key_F12, Qt::Key_F12, vk::f12},
    Row{111, Qt::Key_Up, Qt::Key_Up, vk::upArrow},   Row{116, Qt::Key_Down, Qt::Key_Down, vk::downArrow},
    Row{113, Qt::Key_Left, Qt::Key_Left, vk::leftArrow}, Row{114, Qt::Key_Right, Qt::Key_Right, vk::rightArrow},
    Row{110, Qt::Key_Home, Qt::Key_Home, vk::home},  Row{115, Qt::Key_End, Qt::Key_End, vk::end},
    Row{112, Qt::Key_PageUp, Qt::Key_PageUp, vk::pageUp}, Row{117, Qt::Key_PageDown, Qt::Key_PageDown, vk::pageDown},
    Row{119, Qt::Key_Delete, Qt::Key_Delete, vk::forwardDelete},
};

// The X keysyms of the two Shift keys, which synthetic events may carry without a key code.
constexpr quint32 leftShiftKeysym = 0xffe1;
constexpr quint32 rightShiftKeysym = 0xffe2;

}  // namespace

// The layout plays no part when there is a scan code: on a French keyboard the key with code 24
// reports Key_A, yet it maps to vk::q, the key at that place on a US keyboard.
std::optional<os::KeyCode> platformKeyCode(const QKeyEvent& event) {
    if (const quint32 scanCode = event.nativeScanCode(); scanCode != 0) {
        for (const Row& row : rows) {
            if (row.xkbKeyCode == scanCode) return row.keyCode;
        }
        // An unlisted scan code must not fall through to the Qt key. The extra key beside Left
        // Shift on a German keyboard has code 94 and reports Key_Less, which the search below
        // would take for the comma key.
        return std::nullopt;
    }
    // The keypad's digits and signs are other keys than the main ones.
    if (event.modifiers().testFlag(Qt::KeypadModifier)) return std::nullopt;
    // The table has two rows for Key_Shift, so the search below would call each Shift the left
    // one; shiftKeyCode answers nothing when the side is unknown.
    if (event.key() == Qt::Key_Shift) return shiftKeyCode(event);
    for (const Row& row : rows) {
        // Example: Key_Exclam without a scan code matches the shifted column of the 1 row and
        // gives vk::one.
        if (row.qtKey == event.key() || row.shiftedQtKey == event.key()) return row.keyCode;
    }
    return std::nullopt;
}

// Super and Hyper are listed although the table has no Qt key for them: an event with Key_Super_L
// and scan code 133 still maps to vk::command, while one without a scan code is a modifier with no
// key code.
bool isModifierKeyEvent(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_CapsLock:
        case Qt::Key_Hyper_L:
        case Qt::Key_Hyper_R: return true;
        default: return false;
    }
}

// Either sign of the side is enough, so a key remapped to Shift is also placed: scan code 66 with
// the left Shift keysym gives vk::shift here, while platformKeyCode gives vk::capsLock for the
// same event.
std::optional<os::KeyCode> shiftKeyCode(const QKeyEvent& event) {
    if (event.key() != Qt::Key_Shift) return std::nullopt;
    // 50 and 62 are the scan codes of the two Shift rows in the table and must stay equal to them.
    if (event.nativeScanCode() == 50 || event.nativeVirtualKey() == leftShiftKeysym) return os::vk::shift;
    if (event.nativeScanCode() == 62 || event.nativeVirtualKey() == rightShiftKeysym) return os::vk::rightShift;
    return std::nullopt;
}

}  // namespace torvane
