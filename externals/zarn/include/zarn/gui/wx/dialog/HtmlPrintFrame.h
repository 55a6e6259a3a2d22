#pragma once
// A frame around one HtmlView with page setup, print preview, print and close
// buttons, and a context menu to copy the selection or copy and save the HTML.
// Information pages of the program show in it. Every frame prints through one
// shared printer, kept until the program ends.

#include <memory>

#include "zarn/base/String.h"
#include "zarn/gui/wx/dialog/Frame.h"

class wxBoxSizer;
class wxHtmlEasyPrinting;

namespace zarn::gui::wx {

class HtmlView;
class MenuPopup;

// Named "Printing", without a parent window; made on first use.
wxHtmlEasyPrinting& sharedHtmlPrinter();

class HtmlPrintFrame : public Frame {
public:
    HtmlPrintFrame(wxWindow* parent, const wxString& title);

    // An empty print text prints, previews, copies and saves the page text.
    void setContent(const String& pageText, const String& printText);

    const String& pageText() const noexcept { return pageText_; }
    const String& printText() const noexcept { return printText_; }
    const String& basePath() const noexcept { return basePath_; }
    HtmlView* view() const noexcept { return view_; }

    // The context menu: "Copy", and with full also "Copy HTML" and "Save HTML".
    std::unique_ptr<MenuPopup> makeContextMenu(bool full);

    void copySelection();
    void copyHtml();
    void saveHtml();
    // The print text as UTF-8, replacing the file through a temporary one;
    // throws zarn::Exception and leaves the old file whole on failure.
    void writeHtml(const String& path) const;

    void pageSetup();
    void printPreview();
    void print();

protected:
    // The file the user picks; empty when the dialog was cancelled.
    virtual String askSavePath();

private:
    void onViewRightUp(wxMouseEvent& event);
    void onContextMenu(wxContextMenuEvent& event);
    void onClose(wxCloseEvent& event);

    wxBoxSizer* viewSizer_ = nullptr;
    HtmlView* view_ = nullptr;
    String pageText_;
    String basePath_;
    String printText_;
};

} // namespace zarn::gui::wx
