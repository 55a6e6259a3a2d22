#include "simulator/view/AscFileSenderDialog.h"

#include <utility>

#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/StringWx.h"

namespace simulator {

namespace gw = zarn::gui::wx;
using zarn::String;

AscFileSenderDialog::AscFileSenderDialog(wxWindow* parent, std::unique_ptr<zarn::CanAscFile> file,
                                         zarn::RefCountedGuardedPtr<zarn::CanPort> port,
                                         std::unique_ptr<zarn::CanAscPlaybackClock> clock)
    : gw::Dialog(parent, zarn::translate(u"Send ASC File").str(),
                 wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, wxS("AscFileSenderDialog")),
      playback_(std::make_unique<zarn::CanAscFilePlayback>(std::move(clock)))
{
    const String path = file ? file->fileName() : String();
    fileLabel_ = new gw::Label(this, zarn::translate(u"File:").str() + u" " + path);
    lineLabel_ = new gw::Label(this, zarn::translate(u"Line:").str());
    lineNumber_ = new gw::Label(this, String(u"0"));
    restart_ = new gw::Button(this, zarn::translate(u"Restart").str());

    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(lineLabel_, 0, wxEXPAND | wxRIGHT, FromDIP(5));
    line->Add(lineNumber_, 1, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(fileLabel_, 0, wxEXPAND | wxBOTTOM, FromDIP(5));
    column->Add(line, 0, wxEXPAND | wxBOTTOM, FromDIP(5));
    column->Add(restart_, 0, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, FromDIP(10));
    SetSizerAndFit(outer);

    animation_ = gw::AnimTimer::instance();
    animation_->tick().connect(this, &AscFileSenderDialog::updateLine);
    playback_->start(std::move(file), std::move(port));
    restart_->clicked().connect(this, &AscFileSenderDialog::restart);
    setDestroyOnClose(true);
}

AscFileSenderDialog::~AscFileSenderDialog()
{
    if (animation_.get())
        animation_->tick().disconnectReceiver(this);
    // The thread ends before the file and the port go.
    playback_->stop();
    playback_.reset();
    animation_ = {};
}

void AscFileSenderDialog::restart()
{
    playback_->restart();
}

void AscFileSenderDialog::updateLine()
{
    if (!playback_)
        return;
    const uint64_t line = playback_->currentLine();
    if (line == lineShown_)
        return;
    lineShown_ = line;
    lineNumber_->SetLabel(gw::toWx(String::number(static_cast<long long>(line))));
}

} // namespace simulator
