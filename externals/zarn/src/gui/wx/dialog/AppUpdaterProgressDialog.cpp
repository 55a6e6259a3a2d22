#include "zarn/gui/wx/dialog/AppUpdaterProgressDialog.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/html/htmlwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "zarn/text/ColourText.h"
#include "zarn/os/Files.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/os/Shell.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {

namespace {

constexpr const char16_t* kGeometryKey = u"AppUpdaterProgressDialog/geometry";

String colourText(const wxColour& colour)
{
    String text;
    rgbaToHexText(Rgba{colour.Red(), colour.Green(), colour.Blue(), colour.Alpha()}, text);
    return text;
}

// The installer is checked again right before it runs: the file may have
// changed since its download was verified.
void startInstaller(const AppUpdateItem& item)
{
    String refusal;
    if (!checkDownloadedInstaller(item, refusal)) {
        logging::error("Installer refused: ", refusal);
        messageBoxOrQueue(translate(u"Installer could not be verified") + u"\n" + refusal, nullptr);
        return;
    }
    const std::string path = toUtf8(item.file_path);
    std::vector<std::string> command{path};
    // A package goes to the desktop's package installer; it is never made executable.
    if (path.ends_with(".deb")) {
        command = {"xdg-open", path};
    } else {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0)
            ::chmod(path.c_str(), (info.st_mode & 07777) | S_IRUSR | S_IXUSR);
    }
    // A package the desktop has no installer for is told while the program still runs.
    const auto told =
        shellFailureBox(nullptr, translate(u"The installer \"%0\" could not be started.").arg(fromUtf8(path)).str());
    if (!launchWithReport(command, told)) {
        const int error = errno;
        messageBoxOrQueue(
            WinApiException::fileError(translate(u"Could not start \"%0\"").arg(fromUtf8(command.front())), error)
                .message(),
            nullptr);
        return;
    }
    if (wxTheApp != nullptr)
        if (wxWindow* top = wxTheApp->GetTopWindow())
            top->Close(false);
}

} // namespace

AppUpdaterProgressDialog::AppUpdaterProgressDialog(wxWindow* parent, const AppUpdateItem& item,
                                                   std::shared_ptr<AppUpdateProgressShared> progress)
    : wxDialog(parent, wxID_ANY,
               toWx(translate(u"Update %0").arg(fromWx(wxTheApp ? wxTheApp->GetAppDisplayName() : wxString()))),
               wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      item_(item), progress_(std::move(progress))
{
    auto* box = new wxBoxSizer(wxVERTICAL);
    whatsNew_ = new wxStaticText(this, wxID_ANY, toWx(translate(u"Whats new in %0").arg(item_.version)));
    html_ = new wxHtmlWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO, "htmlWindow");
    gauge_ = new ProgressBar(this, wxID_ANY, kProgressRange);
    gauge_->SetName("progressBar");
    status_ = new wxStaticText(this, wxID_ANY, toWx(translate(u"Updating to %0").arg(item_.version)),
                               wxDefaultPosition, wxDefaultSize, 0, "statusLabel");
    detail_ = new wxStaticText(this, wxID_ANY, toWx(translate(u"Connecting...")), wxDefaultPosition, wxDefaultSize,
                               0, "detailLabel");
    install_ = new wxButton(this, wxID_OK, toWx(translate(u"Install")));
    install_->SetBitmap(wxArtProvider::GetBitmapBundle(wxART_TICK_MARK, wxART_BUTTON));
    install_->Disable();
    install_->Hide();
    cancel_ = new wxButton(this, wxID_CANCEL);

    const int border = wxSizerFlags::GetDefaultBorder();
    box->Add(whatsNew_, 0, wxEXPAND | wxALL, border);
    box->Add(html_, 1, wxEXPAND | wxALL, border);
    box->Add(gauge_, 0, wxEXPAND | wxALL, border);
    box->Add(status_, 0, wxEXPAND | wxALL, border);
    box->Add(detail_, 0, wxEXPAND | wxALL, border);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(install_, 0, wxALL, border);
    buttons->Add(cancel_, 0, wxALL, border);
    box->Add(buttons, 0, wxEXPAND);
    SetSizer(box);

    install_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { accept(); });
    cancel_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });

    timer_ = AnimTimer::instance();
    if (AnimTimer* timer = timer_.get())
        timer->tick().connect(this, &AppUpdaterProgressDialog::updateProgress);
    if (progress_) {
        progress_->finished.connect(this, &AppUpdaterProgressDialog::onFinished);
        progress_->status.connect(this, [this](const String& text) { status_->SetLabel(toWx(text)); });
    }

    const bool dark = wxSystemSettings::GetAppearance().IsDark();
    const wxColour text = dark ? wxColour(200, 200, 200) : GetForegroundColour();
    html_->SetPage(toWx(releaseNotesPage(item_, wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW), text)));

    SetSize(FromDIP(wxSize(480, 480)));
    Centre();
    settings_.addLambda(
        kGeometryKey,
        [this] {
            const wxRect r = GetRect();
            return Variant(String(format(u"%0,%1,%2,%3").arg(r.x).arg(r.y).arg(r.width).arg(r.height)));
        },
        [this](const Variant& value) {
            std::vector<String> parts;
            splitString(parts, value.toString(), u',', false);
            if (parts.size() == 4)
                SetSize(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
        });
    settings_.loadFromApp();
}

AppUpdaterProgressDialog::~AppUpdaterProgressDialog()
{
    settings_.saveToApp();
    // Closing the dialog stops a download that still runs.
    if (progress_)
        closeProgressRequest(*progress_);
}

String AppUpdaterProgressDialog::releaseNotesPage(const AppUpdateItem& item, const wxColour& background,
                                                  const wxColour& text)
{
    return format(u"<html><body bgcolor=\"%0\" text=\"%1\">").arg(colourText(background)).arg(colourText(text)).str() +
           item.whats_new + u"</body></html>";
}

void AppUpdaterProgressDialog::updateProgress()
{
    if (!progress_)
        return;
    const AppUpdateProgressSnapshot snapshot = progress_->snapshot();
    if (snapshot.failed) {
        gauge_->setState(ProgressBar::error);
        errorState_ = true;
        pulsing_ = false;
        return;
    }
    gauge_->setState(ProgressBar::normal);
    errorState_ = false;
    if (snapshot.complete) {
        pulsing_ = false;
        if (gauge_->GetValue() != kProgressRange)
            gauge_->SetValue(kProgressRange);
    } else if (snapshot.total != 0) {
        pulsing_ = false;
        const int value = static_cast<int>(kProgressRange * std::min(snapshot.done, snapshot.total) / snapshot.total);
        if (gauge_->GetValue() != value)
            gauge_->SetValue(value);
        const String detail =
            translate(u"%0 of %1").arg(formatByteSize(snapshot.done)).arg(formatByteSize(snapshot.total));
        if (detail != lastDetail_) {
            lastDetail_ = detail;
            detail_->SetLabel(toWx(detail));
        }
    } else {
        pulsing_ = true;
        gauge_->Pulse();
    }
}

void AppUpdaterProgressDialog::onFinished(const AppUpdateItem& item)
{
    if (!item.error.empty()) {
        status_->SetLabel(toWx(translate(u"Download Failed")));
        detail_->SetLabel(toWx(item.error));
        detail_->SetToolTip(toWx(item.error));
        cancel_->SetLabel(toWx(translate(u"Close")));
        install_->Disable();
        Layout();
        return;
    }
    item_ = item;
    const bool already = progress_ && progress_->snapshot().alreadyDownloaded;
    status_->SetLabel(toWx(translate(already ? u"Installer was already downloaded" : u"Download completed")));
    detail_->SetLabel(toWx(translate(u"%0 %1 is ready to install").arg(item_.name).arg(item_.version)));
    install_->Enable();
    install_->Show();
    Layout();
    // GTK's attention request yields to the running loop; without one (start-up,
    // tests) there is nobody to flash for.
    if (wxEventLoopBase::GetActive() != nullptr)
        RequestUserAttention(wxUSER_ATTENTION_INFO);
}

void AppUpdaterProgressDialog::accept()
{
    if (!item_.file_path.empty())
        MessageDelegateServer::instance().postCall([item = item_] { startInstaller(item); });
    Destroy();
}

} // namespace zarn::gui::wx
