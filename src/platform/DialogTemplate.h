#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// Dialog templates as plain data: what a dialog holds, where, and how each control behaves.
// Positions and sizes are dialog units, so a layout scales with the dialog font. The order of
// the controls is the template order: it is the child order, the tab order and the order in
// which the captions are localized.
namespace tolvar {

// Ids shared by every dialog: the two standard buttons and the id of plain labels.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdStatic = -1;

enum class ControlKind {
    kText,         // static text (labels, titles, notes)
    kGroupBox,     // a frame with a title; it draws around the controls that follow it
    kPushButton,   // a push button; with style::kHover a flat button lit under the pointer
    kCheckBox,     // an automatic check box
    kRadioButton,  // an automatic radio button; style::kGroupStart opens a new group
    kEdit,         // a one-line or, with style::kMultiLine, a multi-line edit field
    kComboBox,     // a combo box with an edit field, or with style::kDropDownList a plain list
    kListBox,      // a list box
    kReportList,   // a list of rows with column headings
    kPicture,      // a picture area
};

// Control style flags; a control combines any of them.
namespace style {
inline constexpr std::uint32_t kHidden = 1u << 0;          // not visible until shown
inline constexpr std::uint32_t kDisabled = 1u << 1;        // disabled until enabled
inline constexpr std::uint32_t kCentre = 1u << 2;          // text centred
inline constexpr std::uint32_t kRight = 1u << 3;           // text right-aligned
inline constexpr std::uint32_t kReadOnly = 1u << 4;        // edit field the operator cannot change
inline constexpr std::uint32_t kDigitsOnly = 1u << 5;      // edit field that accepts digits only
inline constexpr std::uint32_t kMultiLine = 1u << 6;       // edit field of several lines
inline constexpr std::uint32_t kWantReturn = 1u << 7;      // Enter starts a new line
inline constexpr std::uint32_t kVerticalScroll = 1u << 8;  // vertical scroll bar
inline constexpr std::uint32_t kSorted = 1u << 9;   // list or combo box keeps its items sorted
inline constexpr std::uint32_t kNotify = 1u << 10;  // reports clicks or selection changes
inline constexpr std::uint32_t kDropDownList = 1u << 11;     // combo box without edit field
inline constexpr std::uint32_t kDefaultButton = 1u << 12;    // the button that Enter presses
inline constexpr std::uint32_t kTextLeft = 1u << 13;         // check box text left of the box
inline constexpr std::uint32_t kGroupStart = 1u << 14;       // first radio button of a group
inline constexpr std::uint32_t kSingleSelection = 1u << 15;  // list with at most one selected row
inline constexpr std::uint32_t kLabel = 1u << 16;            // text that describes the next field
inline constexpr std::uint32_t kHover = 1u << 17;            // flat button lit under the pointer
inline constexpr std::uint32_t kNotice = 1u << 18;  // text on a filled, framed strip (over others)
}  // namespace style

// Dialog style flags.
namespace dialog_style {
inline constexpr std::uint32_t kChild = 1u << 0;        // a page inside another window
inline constexpr std::uint32_t kPopup = 1u << 1;        // a window of its own
inline constexpr std::uint32_t kCaption = 1u << 2;      // title bar
inline constexpr std::uint32_t kSystemMenu = 1u << 3;   // system menu and close box
inline constexpr std::uint32_t kMinimizeBox = 1u << 4;  // minimize box
inline constexpr std::uint32_t kMaximizeBox = 1u << 5;  // maximize box
inline constexpr std::uint32_t kModalFrame = 1u << 6;   // fixed dialog frame
inline constexpr std::uint32_t kResizable = 1u << 7;    // sizing frame
}  // namespace dialog_style

struct ControlTemplate {
    int id;
    ControlKind kind;
    std::string_view caption;  // may end in "#" and a language string id
    int x, y, width, height;   // dialog units
    std::uint32_t style = 0;
    // Name for assistive technology where neither a caption nor a label names the control.
    std::string_view name = {};
    int textLimit = 0;                             // edit fields: most characters, 0 for none
    std::span<const std::string_view> items = {};  // combo and list boxes: the initial items
};

struct DialogTemplate {
    int id;
    std::string_view caption;
    int width, height;  // client size in dialog units
    std::uint32_t style;
    std::span<const ControlTemplate> controls;
};

}  // namespace tolvar
