/*
 * Prepares the entries and table columns for choosing the display of a new setup. The item
 * constructor turns a type number into ready texts, and the traits show those texts through one
 * function per column, with the same tooltip in each.
 */
#include <setup/document/NewSetupItem.h>

#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/SetupFileTypes.h>

#include "zarn/base/Format.h"

NewSetupItem::NewSetupItem(uint16_t type) : displayType(type)
{
    // A type without a row keeps typeName empty, and displayName then falls back on the model's
    // own name below.
    if (const DisplayTypeRow* entry = findDisplayTypeExtension(type)) {
        typeName = entry->name;
        typeExtension = entry->extension;
    }
    // Only the model description's size and texts are kept.
    DisplayTypeInfo info;
    info.setType(type);
    width = static_cast<int>(info.width);
    height = static_cast<int>(info.height);
    // A display of 800 by 480 reads 800x480.
    resolution = zarn::FormatArg(zarn::String(u"%0x%1")).arg(width).arg(height).str();
    displayName = typeName.empty() ? zarn::fromUtf8(info.name) : typeName;
    description = info.shortDescription;
    toolTip = displayName + u"\n" + resolution + u"\n" + description;
}

NewSetupItemTraits::NewSetupItemTraits()
{
    const auto add = [this](const char16_t* title, const char16_t* sample, zarn::String NewSetupItem::*text) {
        Column column;
        column.headerText = zarn::translate(title).str();
        column.widthSample = zarn::String(sample);
        // The member pointer is captured by value because the function is called long after add
        // has returned.
        column.textFn = [text](const NewSetupItem& item) { return item.*text; };
        column.toolTipFn = [](const NewSetupItem& item) { return item.toolTip; };
        columns.push_back(column);
    };
    add(u"Display", u"ABC1234-56789", &NewSetupItem::displayName);
    add(u"Resolution", u"88888x88888", &NewSetupItem::resolution);
    add(u"Description", u"Display Description Information", &NewSetupItem::description);
    // Sorted as text, 1024x600 would come before 800x480, so this column supplies its own sort
    // value. It must follow the add calls, whose order has to agree with columnResolution.
    columns[columnResolution].roleValueFns[zarn::kSortRole] = [](const NewSetupItem& item) {
        return zarn::Variant(resolutionSortValue(item));
    };
}
