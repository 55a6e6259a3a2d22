#pragma once
// The layout of a dialog that picks rows of one list: the list fills the
// dialog, OK and Cancel stand at its bottom right.

class wxWindow;

namespace vantic::panels {

void layoutListDialog(wxWindow& dialog, wxWindow* list, wxWindow* ok, wxWindow* cancel);

} // namespace vantic::panels
