#pragma once
// The in-place editors of the channel lists' cells are windows, which this
// headless layer cannot make: each list asks a function that the view side
// installs once, handing it what the editor shows and the function its
// committed value goes to. Without an installed function a cell has no editor.

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

class Channel;
class wxWindow;

namespace channels {

class ChannelFilterModel;

// Window styles the lists ask their editors for.
inline constexpr long kBorderlessEditorStyle = 0x200000;
inline constexpr long kThemedBorderEditorStyle = 0x10000000;
// The text alignments a column's editor kind asks for: 1 centred, 2 right.
inline constexpr long kCentredEditorStyle = 0x100;
inline constexpr long kRightAlignedEditorStyle = 0x200;
constexpr long editorAlignmentStyle(int editorKind) noexcept
{
    return editorKind == 1 ? kCentredEditorStyle : editorKind == 2 ? kRightAlignedEditorStyle : 0;
}

// A channel picker as a cell editor.
struct ChannelPickerRequest {
    wxWindow* parent = nullptr;
    // The channels offered, alive while the request is handled.
    ChannelFilterModel* channels = nullptr;
    // The channel the picker shows first; empty for none.
    zarn::GuardedPtr<Channel> current;
    // A channel the picker leaves out; empty for none.
    zarn::GuardedPtr<Channel> leftOut;
    long style = 0;
    // Called with the picked channel, empty when the picker was emptied.
    std::function<void(const zarn::GuardedPtr<Channel>&)> picked;
};
using ChannelPickerEditor = std::function<wxWindow*(const ChannelPickerRequest&)>;
void setChannelPickerEditor(ChannelPickerEditor editor);
const ChannelPickerEditor& channelPickerEditor();

// A one-line text editor as a cell editor.
struct TextEditorRequest {
    wxWindow* parent = nullptr;
    zarn::String current;
    long style = 0;
    std::function<void(const zarn::String&)> committed;
};
using TextCellEditor = std::function<wxWindow*(const TextEditorRequest&)>;
void setTextCellEditor(TextCellEditor editor);
const TextCellEditor& textCellEditor();

// A number editor as a cell editor.
struct NumberEditorRequest {
    wxWindow* parent = nullptr;
    double current = 0.0;
    long style = 0;
    // The text starts selected, so that typing replaces it.
    bool selectText = false;
    // Called with each value the user enters.
    std::function<void(double)> changed;
};
using NumberCellEditor = std::function<wxWindow*(const NumberEditorRequest&)>;
void setNumberCellEditor(NumberCellEditor editor);
const NumberCellEditor& numberCellEditor();

// An unsigned whole-number editor as a cell editor.
struct UnsignedEditorRequest {
    wxWindow* parent = nullptr;
    uint64_t current = 0;
    // The largest number the editor lets through.
    uint64_t maximum = std::numeric_limits<uint64_t>::max();
    int base = 10;
    long style = 0;
    std::function<void(uint64_t)> committed;
};
using UnsignedCellEditor = std::function<wxWindow*(const UnsignedEditorRequest&)>;
void setUnsignedCellEditor(UnsignedCellEditor editor);
const UnsignedCellEditor& unsignedCellEditor();

// A choice among texts as a cell editor.
struct ChoiceEditorRequest {
    wxWindow* parent = nullptr;
    std::vector<zarn::String> choices;
    // The entry shown first; -1 for none.
    int current = -1;
    long style = 0;
    // Called with the index of each entry the user picks.
    std::function<void(int)> committed;
    // Ends the edit (closes the cell's editor); Enter in the editor calls it.
    std::function<void()> finish;
};
using ChoiceCellEditor = std::function<wxWindow*(const ChoiceEditorRequest&)>;
void setChoiceCellEditor(ChoiceCellEditor editor);
const ChoiceCellEditor& choiceCellEditor();

} // namespace channels
