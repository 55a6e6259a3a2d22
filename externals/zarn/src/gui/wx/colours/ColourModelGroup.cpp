/*
 * Supplies the kinds of colour group that the models list: recent colours, toolkit groups, and the
 * single entries for a custom and a default colour. The models read names and colours by index,
 * while applyEntry() writes the choice into a target colour and reports whether it took place.
 */
#include "zarn/gui/wx/colours/ColourModelGroup.h"

#include <wx/colordlg.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/colours/RecentColours.h"
#include "zarn/gui/wx/core/ColourGroup.h"
#include "zarn/gui/wx/core/ColourSource.h"

namespace zarn::gui::wx {

bool isColourSet(const SmartColour& colour)
{
    // Only the identity of the source counts, not the value: a black or fully transparent colour
    // with another source is still set.
    return colour.source() != &InvalidColourSource::instance();
}

ColourModelGroup::~ColourModelGroup() = default;

String ColourModelGroupRecent::groupName() const
{
    return translate(u"Recent");
}

int ColourModelGroupRecent::entryCount() const
{
    // Read from the one shared list, so all recent groups show the same entries.
    return static_cast<int>(RecentColours::instance().size());
}

String ColourModelGroupRecent::entryText(int index) const
{
    if (index < 0 || index >= entryCount())
        return String();
    String text;
    RecentColours::instance().at(static_cast<std::size_t>(index)).name(text);
    return text;
}

SmartColour ColourModelGroupRecent::entryColour(int index) const
{
    if (index < 0)
        return SmartColour();
    return RecentColours::instance().at(static_cast<std::size_t>(index));
}

bool ColourModelGroupRecent::applyEntry(wxWindow*, int index, SmartColour& target)
{
    target = entryColour(index);
    return true;
}

String ColourModelGroupGeneric::groupName() const
{
    return group_->name();
}

int ColourModelGroupGeneric::entryCount() const
{
    return group_->size();
}

String ColourModelGroupGeneric::entryText(int index) const
{
    String text;
    // A bad index and an entry without a source both end in an empty text.
    if (index >= 0 && index < group_->size())
        if (IColourSource* source = group_->at(index))
            source->name(text);
    return text;
}

SmartColour ColourModelGroupGeneric::entryColour(int index) const
{
    if (index < 0 || index >= group_->size())
        return SmartColour();
    // Built from the source pointer, not from its present value, so the entry stays tied to its
    // source.
    return SmartColour(group_->at(index));
}

bool ColourModelGroupGeneric::applyEntry(wxWindow*, int index, SmartColour& target)
{
    if (index < 0)
        return false;
    target = entryColour(index);
    return true;
}

ColourModelGroupPicker::ColourModelGroupPicker() : ColourModelGroupSingleBase(translate(u"Custom...")) {}

bool ColourModelGroupPicker::applyEntry(wxWindow* control, int, SmartColour& target)
{
    // The target's present colour is the starting choice. On cancel the target is left alone; on
    // OK it becomes a fixed value.
    Rgba chosen = target.rgba();
    if (!chooseSystemColour(control, chosen))
        return false;
    target.setFixedValue(chosen);
    return true;
}

ColourModelGroupDefault::ColourModelGroupDefault() : ColourModelGroupSingleBase(translate(u"Default")) {}

bool ColourModelGroupDefault::applyEntry(wxWindow*, int, SmartColour& target)
{
    target.resetToDefault();
    return true;
}

// colour is both input and result, and is written only after OK. The call blocks until the modal
// dialog closes.
bool chooseSystemColour(wxWindow* parent, Rgba& colour)
{
    wxColourData data;
    data.SetChooseFull(true);
    data.SetChooseAlpha(true);
    data.SetColour(wxColour(colour.red, colour.green, colour.blue, colour.alpha));
    wxColourDialog dialog(parent, &data);
    dialog.Centre();
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // The dialog works on its own copy of data, so the choice has to be read back from the dialog.
    const wxColour chosen = dialog.GetColourData().GetColour();
    colour = Rgba{chosen.Red(), chosen.Green(), chosen.Blue(), chosen.Alpha()};
    return true;
}

} // namespace zarn::gui::wx

namespace zarn::gui::wx {

std::vector<ColourModelGroupPtr> makeToolkitColourModelGroups()
{
    std::vector<ColourModelGroupPtr> groups;
    for (int i = 0, n = groupCount(); i < n; ++i)
        if (ColourGroup* group = groupAt(i))
            groups.emplace_back(new ColourModelGroupGeneric(*group));
    return groups;
}

} // namespace zarn::gui::wx
