/*
 * Shows the progress of an ASC file being played to a CAN port and offers a restart. The playback
 * object does the sending, while a shared animation timer calls updateLine, which polls the
 * current line and the count of unreadable lines and touches the labels only when a number has
 * changed. The constructor hands the file and the port to the playback; the destructor cuts the
 * timer first and then stops the playback.
 */
#include "simulator/view/AscFileSenderDialog.h"

#include <algorithm>
#include <utility>

#include <wx/display.h>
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
    // Taken now because the file is moved into the playback further down; without a file the label
    // shows an empty path.
    const String path = file ? file->fileName() : String();
    fileLabel_ = new gw::Label(this, zarn::translate(u"File:").str() + u" " + path);
    lineLabel_ = new gw::Label(this, zarn::translate(u"Line:").str());
    lineNumber_ = new gw::Label(this, String(u"0"));
    badLines_ = new gw::Label(this, String());
    // A hidden window takes no room in its sizer, so the first fit leaves no gap for the note.
    badLines_->Hide();
    restart_ = new gw::Button(this, zarn::translate(u"Restart").str());

    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(lineLabel_, 0, wxEXPAND | wxRIGHT, FromDIP(5));
    line->Add(lineNumber_, 1, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(fileLabel_, 0, wxEXPAND | wxBOTTOM, FromDIP(5));
    column->Add(line, 0, wxEXPAND | wxBOTTOM, FromDIP(5));
    column->Add(badLines_, 0, wxEXPAND | wxBOTTOM, FromDIP(5));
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

// The timer is shared and outlives this dialog, so it must be disconnected before playback_ goes,
// or a tick could reach a dialog that is half torn down.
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
    // The timer ticks far more often than a reader needs, so the label is set only for a new line
    // number.
    if (line != lineShown_) {
        lineShown_ = line;
        lineNumber_->SetLabel(gw::toWx(String::number(static_cast<long long>(line))));
    }
    // One note for all the lines that were not sent, not one per line; a
    // restart that meets them again leaves it as it stands.
    const uint64_t bad = playback_->badLineCount();
    if (bad == 0 || bad == badLinesShown_)
        return;
    badLinesShown_ = bad;
    const String first = zarn::fromUtf8(playback_->firstBadLine());
    const String text = bad == 1 ? zarn::translate(u"1 line could not be read and was not sent: %0").arg(first).str()
                                 : zarn::translate(u"%0 lines could not be read and were not sent; the first: %1")
                                       .arg(static_cast<int64_t>(bad))
                                       .arg(first)
                                       .str();
    badLines_->SetLabel(gw::toWx(text));
    badLines_->Show();
    // The dialog grows to hold the note, never narrower under the user, and
    // moves left as far as it must to stay on its screen.
    const wxRect was = GetScreenRect();
    const wxSize best = GetBestSize();
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    // The wished width is capped at the screen's, but a dialog the user has already made wider
    // keeps its width.
    const int width = std::max(was.width, std::min(best.x, area.width));
    const int height = std::max(was.height, best.y);
    // GetRight is the last column inside the area, hence the + 1. On a screen from 0 to 1919, a
    // dialog at 1500 that grows to 700 wide moves to 1920 - 700 = 1220. The outer max keeps the
    // left edge on the screen.
    const int x = std::max(area.x, std::min(was.x, area.GetRight() + 1 - width));
    SetSize(x, was.y, width, height);
    Layout();
}

} // namespace simulator
