#include "zarn/gui/wx/dialog/HtmlPrintFrame.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/html/htmprint.h>
#include <wx/module.h>
#include <wx/sizer.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/FileDialog.h"
#include "zarn/gui/wx/popup/HtmlView.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/io/Stream.h"
#include "zarn/os/Files.h"

namespace zarn::gui::wx {
namespace {

constexpr int kPrintFrameBorder = 5;
constexpr int kMarginMillimetres = 10;

std::unique_ptr<wxHtmlEasyPrinting>& printerSlot()
{
    static std::unique_ptr<wxHtmlEasyPrinting> printer;
    return printer;
}

// The printer holds toolkit objects: it goes with the toolkit, not with the
// process's static objects.
class SharedHtmlPrinterModule : public wxModule {
public:
    bool OnInit() override { return true; }
    void OnExit() override { printerSlot().reset(); }

private:
    wxDECLARE_DYNAMIC_CLASS(SharedHtmlPrinterModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(SharedHtmlPrinterModule, wxModule);

} // namespace

wxHtmlEasyPrinting& sharedHtmlPrinter()
{
    auto& printer = printerSlot();
    if (!printer)
        printer = std::make_unique<wxHtmlEasyPrinting>(wxS("Printing"), nullptr);
    return *printer;
}

HtmlPrintFrame::HtmlPrintFrame(wxWindow* parent, const wxString& title)
    : Frame(parent, title, wxDEFAULT_FRAME_STYLE)
{
    SetSize(scaleSizeByDpi(parent, wxSize(800, 600)));
    SetBackgroundColour(systemColour(SystemColour::ButtonFace));
    Freeze();
    auto* outer = new wxBoxSizer(wxVERTICAL);
    viewSizer_ = new wxBoxSizer(wxVERTICAL);
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    outer->Add(viewSizer_, 1, wxALL | wxEXPAND, kPrintFrameBorder);
    outer->Add(buttonRow, 0, wxALL | wxEXPAND, kPrintFrameBorder);

    auto* setup = new Button(this, translate(u"Page &Setup..."));
    auto* preview = new Button(this, translate(u"Print Pre&view..."));
    auto* printButton = new Button(this, translate(u"&Print..."));
    auto* close = new Button(this, translate(u"&Close"));
    setup->SetName("pageSetup");
    preview->SetName("printPreview");
    printButton->SetName("print");
    close->SetName("close");
    buttonRow->Add(setup, 0, wxRIGHT | wxEXPAND, kPrintFrameBorder);
    buttonRow->Add(preview, 0, wxRIGHT | wxEXPAND, kPrintFrameBorder);
    buttonRow->Add(printButton, 0, wxRIGHT | wxEXPAND, kPrintFrameBorder);
    buttonRow->AddStretchSpacer();
    buttonRow->Add(close, 0, wxEXPAND, 0);
    setup->clicked().connect(this, &HtmlPrintFrame::pageSetup);
    preview->clicked().connect(this, &HtmlPrintFrame::printPreview);
    printButton->clicked().connect(this, &HtmlPrintFrame::print);
    close->clicked().connect(this, [this] { Close(false); });

    viewSizer_->Clear(true);
    view_ = new HtmlView(this, wxID_ANY, wxBORDER_THEME | wxHW_SCROLLBAR_AUTO, wxS("htmlWindow"));
    view_->SetPage(toWx(pageText_));
    view_->Show();
    viewSizer_->Add(view_, 1, wxEXPAND, 0);
    SetSizer(outer);
    Layout();
    Centre(wxBOTH);
    Thaw();

    sharedHtmlPrinter().GetPageSetupData()->SetMarginTopLeft(wxPoint(kMarginMillimetres, kMarginMillimetres));
    sharedHtmlPrinter().GetPageSetupData()->SetMarginBottomRight(wxPoint(kMarginMillimetres, kMarginMillimetres));

    view_->Bind(wxEVT_RIGHT_UP, &HtmlPrintFrame::onViewRightUp, this);
    Bind(wxEVT_CONTEXT_MENU, &HtmlPrintFrame::onContextMenu, this);
    Bind(wxEVT_CLOSE_WINDOW, &HtmlPrintFrame::onClose, this);
}

void HtmlPrintFrame::setContent(const String& pageText, const String& printText)
{
    pageText_ = pageText;
    printText_ = printText.empty() ? pageText : printText;
    basePath_.clear();
    view_->GetParser()->GetFS()->ChangePathTo(wxString());
    view_->SetPage(toWx(pageText_));
}

std::unique_ptr<MenuPopup> HtmlPrintFrame::makeContextMenu(bool full)
{
    auto menu = std::make_unique<MenuPopup>();
    const GuardedPtr<HtmlPrintFrame> self(this);
    menu->appendItem(toWx(translate(u"Copy")), [self] {
        if (self)
            self->copySelection();
    });
    if (full) {
        menu->appendItem(toWx(translate(u"Copy HTML")), [self] {
            if (self)
                self->copyHtml();
        });
        menu->appendItem(toWx(translate(u"Save HTML")), [self] {
            if (self)
                self->saveHtml();
        });
    }
    return menu;
}

void HtmlPrintFrame::onViewRightUp(wxMouseEvent& event)
{
    event.Skip();
    const std::unique_ptr<MenuPopup> menu = makeContextMenu(true);
    view_->PopupMenu(menu.get());
}

void HtmlPrintFrame::onContextMenu(wxContextMenuEvent&)
{
    const std::unique_ptr<MenuPopup> menu = makeContextMenu(false);
    PopupMenu(menu.get());
}

void HtmlPrintFrame::copySelection()
{
    wxCommandEvent copy(wxEVT_MENU, wxID_COPY);
    copy.SetEventObject(view_);
    view_->GetEventHandler()->ProcessEvent(copy);
}

void HtmlPrintFrame::copyHtml()
{
    wxClipboardLocker lock;
    if (!lock) {
        logging::error("HtmlPrintFrame: the clipboard could not be opened");
        return;
    }
    wxTheClipboard->SetData(new wxHTMLDataObject(toWx(printText_)));
}

String HtmlPrintFrame::askSavePath()
{
    FileDialogOptions options;
    options.message = translate(u"Save HTML");
    options.wildcard = u"*.html|*.html";
    options.defaultExtension = u"html";
    options.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    if (!runFileDialog(options, this))
        return {};
    return options.path;
}

void HtmlPrintFrame::saveHtml()
{
    const String path = askSavePath();
    if (path.empty())
        return;
    try {
        writeHtml(path);
    } catch (const Exception& e) {
        AppMessageBox(e.message(), wxOK | wxICON_ERROR, this);
    }
}

void HtmlPrintFrame::writeHtml(const String& path) const
{
    // UTF-8 keeps every character of the page; the HTML reads back exactly.
    const std::string bytes = toUtf8(printText_);
    writeFileAtomically(
        path, [&bytes](TStream& stream) { stream.write(bytes.data(), bytes.size()); },
        [](AtomicWriteStep, const Exception&) {});
}

void HtmlPrintFrame::pageSetup()
{
    wxHtmlEasyPrinting& printer = sharedHtmlPrinter();
    printer.SetParentWindow(this);
    printer.PageSetup();
}

void HtmlPrintFrame::printPreview()
{
    wxHtmlEasyPrinting& printer = sharedHtmlPrinter();
    printer.SetParentWindow(this);
    printer.PreviewText(toWx(printText_), toWx(basePath_));
}

void HtmlPrintFrame::print()
{
    sharedHtmlPrinter().PrintText(toWx(printText_), toWx(basePath_));
}

void HtmlPrintFrame::onClose(wxCloseEvent& event)
{
    Destroy();
    event.Skip();
}

} // namespace zarn::gui::wx
