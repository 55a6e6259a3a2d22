#include "AppGlobals.h"

bool helpGenerationMode = false;
bool startedAsComServer = false;
zarn::String shutdownCheckPath;
