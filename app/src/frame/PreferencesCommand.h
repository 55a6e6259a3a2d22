#pragma once
// The one modeless "Preferences" window: made on first use, shown again and
// focused while it is open.

class wxWindow;
class wxDialog;

wxDialog* showPreferencesDialog(wxWindow* parent);
