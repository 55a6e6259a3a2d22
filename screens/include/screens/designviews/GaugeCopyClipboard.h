#pragma once
// Copied gauges on the system clipboard, under their private format. Linked
// into the program, it is the clipboard the copy data write to and read from.

class GaugeCopyData;

namespace GaugeCopyClipboard {

// Puts the data's saved document on the clipboard; false when the clipboard
// could not be opened.
bool writeClipboard(GaugeCopyData& data);
// Reads the clipboard's copied gauges into the data; false when it holds
// none or they cannot be read.
bool readClipboard(GaugeCopyData& data);
// The clipboard offers copied gauges.
bool isOnClipboard();

} // namespace GaugeCopyClipboard
