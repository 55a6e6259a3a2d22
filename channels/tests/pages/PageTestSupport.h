#pragma once
// What the page tests share: a small setup, and a page of one sensor TID
// with one text field that shows the sensor's comment and writes what the
// user types back as an undo step. The page counts its refreshes, the field
// events it ignored while loading and its writes, and records the order in
// which a host called it.

#include <channels/pages/ChannelEditorPage.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "SetupFileBuilder.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "zarn/base/Format.h"

#include <string>
#include <vector>

namespace channeltest {

// Source AN1; Oil on AN1 with a scalar sensor of its own, Water with a
// function-table sensor.
inline void twoChannels(setuptest::FileBuilder& f)
{
    f.append(f.setupItem, TID_SOURCE, "AN1");
    f.append(f.setupItem, TID_SCALAR, "oil scalar");
    f.output("Oil");
    f.link("Oil", 65, "oil scalar");
    f.link("Oil", 1, "AN1");
    f.append(f.setupItem, TID_FUNCTION, "water table");
    f.output("Water");
    f.link("Water", 65, "water table");
}

class RecordingPage final : public channels::ChannelEditorPage {
public:
    RecordingPage(wxWindow* parent, uint16_t tid) : ChannelEditorPage(parent), tid_(tid)
    {
        field_ = new wxTextCtrl(this, wxID_ANY, "-");
        field_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { onText(); });
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(field_, 0, wxEXPAND | wxALL, 4);
        SetSizer(sizer);
    }

    void setChannel(const zarn::GuardedPtr<Channel>& channel) override
    {
        calls.push_back("setChannel");
        setChannelWithSensorType(channel, tid_);
    }
    uint32_t inputFilterFlags() override
    {
        calls.push_back("inputFilterFlags");
        return ChannelEditorPage::inputFilterFlags();
    }
    void update() override
    {
        if (updating())
            return;
        const Updating guard(*this);
        ++updates;
        std::string comment;
        if (sensorItem())
            sensorItem()->getUtf8(VID_COMMENT, comment);
        seenTids.push_back(sensorItem() ? sensorItem()->tid() : 0);
        // SetValue raises the field's event, as the user's typing does.
        field_->SetValue(wxString::FromUTF8(comment));
    }

    // As the user types the text into the field.
    void typeByUser(const char* text) { field_->SetValue(wxString::FromUTF8(text)); }
    std::string shownText() const { return field_->GetValue().utf8_string(); }

    int updates = 0;
    int loadsIgnored = 0;
    int writes = 0;
    std::vector<uint16_t> seenTids;
    std::vector<std::string> calls;

private:
    void onText()
    {
        if (updating()) {
            ++loadsIgnored;
            return;
        }
        if (!sensorItem())
            return;
        ++writes;
        SetupUndoScope scope(sensorItem(), zarn::translate(u"Change test value on %0").arg(getChannelName()).str());
        sensorItem()->setUtf8(VID_COMMENT, field_->GetValue().utf8_string().c_str());
    }

    uint16_t tid_;
    wxTextCtrl* field_ = nullptr;
};

} // namespace channeltest
