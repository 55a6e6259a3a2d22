#include <setup/document/EmbeddedFontFace.h>

#include <setup/document/SetupNode.h>

zarn::RCPtr<SetupItem> findEmbeddedFontFace(const zarn::RCPtr<SetupItem>&, const zarn::String&,
                                            int)
{
    return {};
}
