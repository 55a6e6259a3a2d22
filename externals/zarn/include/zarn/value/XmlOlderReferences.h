#pragma once
// Moved to markup, where the DOM reader uses it too.

#include "zarn/markup/XmlOlderReferences.h"
