#pragma once
// The former name of zarn::XmlDoc, kept while callers move over.

#include "zarn/markup/XmlDoc.h"

namespace zarn {

using XmlCodec = XmlDoc;

} // namespace zarn
