#pragma once
// The main frame lives in frame/ now; this keeps older includes working.
#include "frame/AppMainFrame.h"
