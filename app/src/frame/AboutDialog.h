#pragma once
// The about box of the program.

class wxWindow;

// Shows the about box modally over parent.
void showAboutDialog(wxWindow* parent);
