#pragma once
// A small mark that spins while something works in the background.

#include <wx/activityindicator.h>

namespace zarn::gui::wx {

class Throbber : public wxActivityIndicator {
public:
    Throbber(wxWindow* parent, const wxSize& size = wxDefaultSize);

    void start();
    void stop();
    bool isRunning() const;
    // Fixes the mark to side x side pixels where it stands: sizers can then
    // neither grow nor shrink it.
    void setSquareSize(int side);
};

} // namespace zarn::gui::wx
