/*
 * Makes small definition files by serializing a nearly empty Zin, and installs one for code that
 * looks definitions up. The installation first redirects the user's folders, then writes a source
 * file and passes it to the process-wide handler.
 */
#include "zarncom/testing/TestDefinitions.h"

#include <cstdlib>

#include "zarn/os/Files.h"
#include "zarn/os/Path.h"
#include "zarncom/archive/ZinArchive.h"
#include "zarncom/archive/ZinVersion.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/install/EcuInstallHandler.h"

namespace zarncom::testing {

void writeTestZin(const zarn::String& path, const std::string& name, const std::string& version,
                  const std::string& note)
{
    Zin zin;
    zin.setEcuName(name);
    zin.setEcuVersion(version);
    // Newer files carry the identity as JSON too, with the version as given.
    zin.stringLists = {{u"IDENTITY", zarn::fromUtf8("{\"Name\":\"" + name + "\",\"Version\":\"" + version +
                                                    "\",\"DefinitionType\":\"zin\"}")}};
    if (!note.empty())
        zin.stringLists.push_back({u"NOTE", zarn::fromUtf8(note)});
    // The version is set before anything is serialized, as it governs the form of the file.
    // finish() is called explicitly so that a failed store throws here; the destructor would
    // merely log it.
    ZinArchive archive(path, ZinArchive::Write);
    archive.setVersion(kZinV334);
    zin.serialize(archive);
    archive.finish();
}

void installTestDefinition(const zarn::String& folder, const std::string& name, const std::string& version)
{
    // Both variables are set before instance() is first called below, and the final 1 replaces
    // values the environment already has.
    const std::string config = zarn::toUtf8(zarn::joinPath(folder, u"config"));
    const std::string data = zarn::toUtf8(zarn::joinPath(folder, u"data"));
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    const zarn::String sources = zarn::joinPath(folder, u"sources");
    zarn::createDirectories(sources);
    EcuInstallEntry request;
    request.sourcePath = zarn::joinPath(sources, zarn::fromUtf8(name + ".zin"));
    writeTestZin(request.sourcePath, name, version);
    EcuInstallHandler::instance().install(request);
}

} // namespace zarncom::testing
