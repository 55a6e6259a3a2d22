#pragma once
// The favourite folders of the open and save dialog: one link file per
// favourite in a folder of their own, read when the dialog is built.

#include "zarn/base/String.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/os/ShellPath.h"

namespace vantic::files {

struct FavouriteLink {
    zarn::ShellPath target;
    zarn::String name;
    zarn::String linkFile;
    // The folder the link names, as written: a folder that is gone has no
    // shell path to ask.
    zarn::String targetPath;

    // The name, or the target's address-bar name when it has none.
    zarn::String displayText() const;
    friend bool operator==(const FavouriteLink& a, const FavouriteLink& b)
    {
        return a.linkFile == b.linkFile;
    }
};

struct FavouriteLinkTraits : zarn::ModelTraits<FavouriteLink> {
    FavouriteLinkTraits();
};

class FavouriteLinks : public zarn::DequeModel<FavouriteLink, FavouriteLinkTraits> {
public:
    // "favourites/setup" below the per-user data folder, created.
    static zarn::String defaultFolder();

    // Reads every "*.desktop" link of the folder (created when missing); a
    // link that does not read is skipped with a log line.
    void load(const zarn::String& folder);
    // Writes a new "<uuid>.desktop" and appends its row; false, with the
    // message for the user in error, when the file cannot be written.
    bool add(const zarn::ShellPath& target, const zarn::String& name, zarn::String& error);
    // Deletes the row's link file, then the row; a file that cannot be
    // deleted keeps its row and gives the message in error.
    bool removeFavourite(int row, zarn::String& error);

    const zarn::String& folder() const noexcept { return folder_; }

private:
    zarn::String folder_;
};

} // namespace vantic::files
