#pragma once
// How the conversion pages write: each edit is one undo step whose label
// names the channel. A refusal of the document (a circular source, say)
// leaves neither a change nor a step and is shown to the user, instead of
// reaching the event loop as a program fault.

#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include <wx/sizer.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/property/ShowExceptionMessage.h"
#include "zarn/resource/AppObject.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace channels::pageedit {

// The translated label with "%0" the channel's name.
inline zarn::String stepLabel(const char16_t* label, const zarn::String& channelName)
{
    return zarn::translate(label).arg(channelName).str();
}

// Runs fn(scope) as one step of the label on the channel's setup; false when
// the channel has no setup or the document refused the edit.
template <class Fn>
bool run(Channel& channel, const zarn::String& label, Fn&& fn)
{
    SetupModel* setup = channel.setup();
    if (!setup)
        return false;
    try {
        SetupUndoStep::run(*setup, label, std::forward<Fn>(fn));
    } catch (const zarn::Exception& refusal) {
        zarn::showExceptionMessage(refusal);
        return false;
    }
    return true;
}

// A typed number for a 16-bit value: beyond the range it stops at the top
// rather than wrapping to its low bits.
inline uint16_t clampToWord(uint64_t value) noexcept
{
    return static_cast<uint16_t>(std::min<uint64_t>(value, UINT16_MAX));
}

// Gives the window its help id, registered on first use.
inline void bindHelpId(const char* name, wxWindow* window)
{
    zarn::AssignHelpId(zarn::gui::wx::helpId(name), window);
}

// A label centred beside its control, the rest of the width left free.
inline wxBoxSizer* labelledRow(wxWindow* label, wxWindow* control)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(zarn::gui::wx::standardSpacing());
    row->Add(control, 0, wxALIGN_CENTER_VERTICAL);
    row->AddStretchSpacer(1);
    return row;
}

// The program's icon of the name; none without an application, which has
// no resources to draw from.
inline zarn::gui::wx::Icon themedIcon(const char16_t* name)
{
    return zarn::AppObject::instance() != nullptr ? zarn::gui::wx::Icon(zarn::findThemedResource(zarn::String(name)))
                                                  : zarn::gui::wx::Icon();
}

// The information icon of the pages' notes.
inline zarn::gui::wx::Icon infoIcon()
{
    return themedIcon(u"info.png");
}

} // namespace channels::pageedit
