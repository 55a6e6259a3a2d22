#pragma once
// Process-wide values that start-up decides once and every part reads.

#include "zarn/base/String.h"

namespace zarn {
class InstallationIdentity;
}

// Screenshots for the help pages are being taken (see HelpGeneration.h).
extern bool helpGenerationMode;
// The program was started by an automation client ("embedding" or "automated").
extern bool startedAsComServer;
// The full path of "shutdown_check.txt".
extern zarn::String shutdownCheckPath;

// The program's installation folder, where the help pages and the simulator
// host live: "ZARN/VanticStudio2" in the programs' folder when that exists,
// otherwise "ZARN/Vantic Studio" there.
zarn::String installFolder();
zarn::String installFolder(const zarn::String& programFiles);

// The installation identity of this run (InstallationIdentity::instance):
// read from the registry the first time it is asked for, then as stored.
const zarn::InstallationIdentity& installationIdentity();
