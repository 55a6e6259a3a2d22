#include <channels/pickers/ChannelColumnEditors.h>

#include <channels/model/CellEditorHooks.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/pickers/ChannelPicker.h>

#include "zarn/gui/wx/combo/ComboBox.h"
#include "zarn/gui/wx/properties/PolicyEditors.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/property/PropertyError.h"
#include "zarn/property/ShowExceptionMessage.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace channels {

namespace {

// A choice cell's editor. A choice from the list, or stepped to with the
// arrows or the wheel, is written at once. Typed text is written when Enter
// ends the edit or the cell is left, as the entry it names (its own text,
// case ignored): the entry a half-typed text matches on the way (">" of
// ">=") is not. A text that names no entry is refused with a message, and
// the stored entry shows again; no near entry is taken in its place, since
// "!=" is nearest to "=", its opposite.
class ChoiceCellBox final : public zarn::gui::wx::ComboBox {
public:
    explicit ChoiceCellBox(const ChoiceEditorRequest& request)
        : ComboBox(request.parent, zarn::String(), request.choices, request.style)
    {
        // Shown before anyone listens: opening the editor writes nothing.
        setSelection(request.current);
        written_ = request.current;
        write_ = request.committed;
        // Bound after the box's own handler, so called before it.
        Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
            typed_ = true;
            event.Skip();
        });
        Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& event) {
            typed_ = false;
            event.Skip();
        });
    }

    bool TransferDataFromWindow() override
    {
        // A refusal's message may end the edit, and the box with it.
        const zarn::GuardedPtr<ComboBox> alive(this);
        pickTyped();
        return alive && ComboBox::TransferDataFromWindow();
    }

    void pickTyped()
    {
        const zarn::String typed = text();
        typed_ = false;
        if (typed.empty())
            return;
        std::vector<zarn::String> entries;
        for (int i = 0; i < count(); ++i)
            entries.push_back(itemText(i));
        const int index = indexNamed(typed, entries);
        const zarn::GuardedPtr<ComboBox> alive(this);
        if (index < 0) {
            // Shown again before the message, which may take the focus and
            // so end the edit: the cell then finds its own entry.
            setSelection(written_);
            zarn::showExceptionMessage(zarn::PropertyError::noSuchChoice(typed, entries));
            return;
        }
        setSelection(index);
        if (alive)
            write(index);
    }

protected:
    void onSelectionChanged(int index) override
    {
        const zarn::GuardedPtr<ComboBox> alive(this);
        ComboBox::onSelectionChanged(index);
        if (alive && !typed_)
            write(index);
    }

private:
    // -1 when the text names no entry.
    static int indexNamed(const zarn::String& typed, const std::vector<zarn::String>& items)
    {
        if (const auto exact = std::find(items.begin(), items.end(), typed); exact != items.end())
            return int(exact - items.begin());
        const zarn::String lower = zarn::toLower(typed);
        const auto caseless = std::find_if(items.begin(), items.end(),
                                           [&lower](const zarn::String& item) { return zarn::toLower(item) == lower; });
        return caseless != items.end() ? int(caseless - items.begin()) : -1;
    }

    void write(int index)
    {
        if (index < 0 || index == written_ || !write_)
            return;
        written_ = index;
        write_(index);
    }

    std::function<void(int)> write_;
    int written_ = -1;
    bool typed_ = false;
};

} // namespace

void installChannelColumnEditors()
{
    setChannelPickerEditor([](const ChannelPickerRequest& request) -> wxWindow* {
        auto* picker = new ChannelPicker(request.parent, 0, request.style | wxTAB_TRAVERSAL);
        picker->setChannelModel(zarn::RefCountedGuardedPtr<ChannelFilterModel>(request.channels));
        picker->setFilter(request.leftOut);
        // Shown before the list listens, so opening the editor writes nothing.
        picker->setChannel(request.current);
        if (request.picked)
            picker->channelChanged.connect(
                [picked = request.picked](const zarn::GuardedPtr<Channel>& channel) { picked(channel); });
        return picker;
    });
    // A refused choice is told in a message box, not only the log.
    zarn::gui::wx::installPropertyErrorBox();
    setChoiceCellEditor([](const ChoiceEditorRequest& request) -> wxWindow* {
        auto* combo = new ChoiceCellBox(request);
        combo->activated().connect(combo, [combo, finish = request.finish] {
            const zarn::GuardedPtr<zarn::gui::wx::ComboBox> alive(combo);
            combo->pickTyped();
            if (alive && finish)
                finish();
        });
        return combo;
    });
}

void installNumberColumnEditor()
{
    setNumberCellEditor([](const NumberEditorRequest& request) -> wxWindow* {
        auto* edit = new zarn::gui::wx::DoubleEdit(request.parent, request.current, request.style);
        if (request.selectText)
            edit->SelectAll();
        if (request.changed)
            edit->valueChanged.connect([changed = request.changed](double value) { changed(value); });
        return edit;
    });
}

} // namespace channels
