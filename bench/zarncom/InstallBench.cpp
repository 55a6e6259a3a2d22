// 500 ZIN files of 64 KiB installed into an empty installation, one manifest
// commit each.
//
//   ours: zarncom::EcuInstallHandler::install for each file: its SHA-1, its
//         identity read, the copy named by the SHA-1, and the manifest
//         re-read, rewritten beside itself, fsynced, renamed and read back
//         under its file lock
//   peer: the plain way: libcrypto's SHA-1, std::filesystem::copy_file, and
//         after each file the same manifest written with pugixml to a
//         temporary file, fsynced and renamed (its folder fsynced too, as
//         ours does)
// The installed files and the parsed manifests of both sides are checked
// equal before timing.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "PugiStringWriter.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <pugixml.hpp>
#include <zarn/crypto/Uuid.h>
#include <zarn/os/Files.h>
#include <zarn/text/NumberText.h>
#include <zarncom/install/EcuInstallHandler.h>
#include <zarncom/testing/TestDefinitions.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr size_t kFileSize = 64 * 1024;

size_t fileCount() { return vantic::bench::scaled<size_t>(500, 5); }

struct Source {
    fs::path path;
    // The identity the file's header gives, as the installer reads it.
    zarncom::EcuIdentity identity;
};

const std::vector<Source>& sources()
{
    static const std::vector<Source> files = [] {
        const fs::path folder = vantic::bench::scratchFolder("install-sources");
        std::vector<Source> out;
        for (size_t i = 0; i < fileCount(); ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "B%04zu", i);
            const fs::path path = folder / (std::string(name) + ".ZIN");
            const std::string note(kFileSize - 200, char('a' + i % 26));
            zarncom::testing::writeTestZin(zarn::fromUtf8(path.string()), name, "1.00a", note);
            // Padded to the size exactly: bytes after the body are never read.
            fs::resize_file(path, kFileSize);
            out.push_back({path, zarncom::EcuInstallHandler::readZinIdentity(zarn::fromUtf8(path.string()))});
            vantic::bench::require(!out.back().identity.empty(), "a source's identity does not read");
        }
        return out;
    }();
    return files;
}

struct Installation {
    fs::path manifest;
    fs::path definitions;
};

Installation freshInstallation(const std::string& side)
{
    const fs::path root = vantic::bench::scratchFolder("install-" + side);
    fs::remove_all(root / "config");
    fs::remove_all(root / "data");
    fs::create_directories(root / "config");
    fs::create_directories(root / "data/ZIN");
    return {root / "config/ecu_installations.xml", root / "data/ZIN"};
}

void ours(const Installation& target)
{
    zarncom::EcuInstallHandler handler(zarn::fromUtf8(target.manifest.string()),
                                       zarn::fromUtf8(target.definitions.string()));
    for (const Source& source : sources()) {
        zarncom::EcuInstallEntry request;
        request.sourcePath = zarn::fromUtf8(source.path.string());
        handler.install(request);
    }
}

std::string peerSha1(const fs::path& path)
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_sha1(), nullptr);
    std::ifstream in(path, std::ios::binary);
    std::vector<char> buffer(65536);
    while (in) {
        in.read(buffer.data(), std::streamsize(buffer.size()));
        EVP_DigestUpdate(ctx, buffer.data(), size_t(in.gcount()));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx, digest, &length);
    EVP_MD_CTX_free(ctx);
    return zarn::toHex(digest, length);
}

void fsyncPath(const fs::path& path, int flags)
{
    const int fd = ::open(path.c_str(), flags);
    vantic::bench::require(fd >= 0 && ::fsync(fd) == 0, "the peer could not fsync " + path.string());
    ::close(fd);
}

struct PeerEntry {
    std::string name, version, fileName, origin;
};

void peerWriteManifest(const fs::path& manifest, const std::map<std::string, PeerEntry>& entries)
{
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child("installations");
    std::string revision;
    zarn::newUuidHex(revision);
    root.append_attribute("revision") = revision.c_str();
    for (const auto& [key, entry] : entries) {
        pugi::xml_node ecu = root.append_child("ecu");
        ecu.append_attribute("origpath") = entry.origin.c_str();
        ecu.append_attribute("check_updates") = "1";
        ecu.append_child("name").text() = entry.name.c_str();
        ecu.append_child("version").text() = entry.version.c_str();
        ecu.append_child("filename").text() = entry.fileName.c_str();
    }
    const fs::path temporary = manifest.parent_path() / "tmp-manifest";
    vantic::bench::require(doc.save_file(temporary.c_str()), "pugixml could not write the manifest");
    fsyncPath(temporary, O_RDONLY);
    fs::rename(temporary, manifest);
    fsyncPath(manifest.parent_path(), O_RDONLY | O_DIRECTORY);
}

void peer(const Installation& target)
{
    std::map<std::string, PeerEntry> entries;
    for (const Source& source : sources()) {
        const std::string sha1 = peerSha1(source.path);
        const std::string fileName = source.path.stem().string() + "-" + sha1 + ".zin";
        const fs::path installed = target.definitions / fileName;
        fs::copy_file(source.path, installed, fs::copy_options::overwrite_existing);
        zarncom::EcuIdentity identity = source.identity;
        identity.setString("OriginalPath", source.path.string());
        identity.setString("InstallPath", installed.string());
        identity.setString("FileSha1", sha1);
        const std::string name = identity.nameRaw();
        const std::string version = identity.versionText();
        entries[name + '\n' + version] = {name, version, fileName, identity.toJson()};
        peerWriteManifest(target.manifest, entries);
    }
}

// Each entry with its installed file's bytes, paths taken below the installation.
std::map<std::string, std::string> installedOf(const Installation& side)
{
    std::vector<uint8_t> bytes;
    zarn::readFileBytes(zarn::fromUtf8(side.manifest.string()), bytes);
    zarncom::EcuInstallManifest manifest;
    manifest.folder = zarn::fromUtf8(side.definitions.string());
    manifest.fromXml(bytes.data(), bytes.size());
    std::map<std::string, std::string> out;
    for (const auto& [name, versions] : manifest.byName)
        for (const auto& [version, entry] : versions) {
            std::string json = entry.originText;
            const std::string folder = side.definitions.string();
            for (size_t at; (at = json.find(folder)) != std::string::npos;)
                json.replace(at, folder.size(), "<definitions>");
            std::vector<uint8_t> file;
            zarn::readFileBytes(zarncom::EcuInstallManifest::fullPath(entry, manifest.folder), file);
            out[zarn::toUtf8(name) + "|" + zarn::toUtf8(version) + "|" + zarn::toUtf8(entry.fileName) + "|" + json +
                "|" + (entry.checkUpdates ? "1" : "0")] = std::string(file.begin(), file.end());
        }
    return out;
}

void checkBoth()
{
    static const bool checked = [] {
        const Installation a = freshInstallation("check-ours");
        ours(a);
        const Installation b = freshInstallation("check-peer");
        peer(b);
        const auto left = installedOf(a);
        vantic::bench::require(left.size() == sources().size(), "our manifest misses entries");
        vantic::bench::require(left == installedOf(b), "the two installations differ");
        return true;
    }();
    benchmark::DoNotOptimize(checked);
}

void EcuInstallHandlerInstall(benchmark::State& state)
{
    checkBoth();
    for (auto _ : state) {
        state.PauseTiming();
        const Installation target = freshInstallation("ours");
        state.ResumeTiming();
        ours(target);
    }
    state.SetItemsProcessed(int64_t(state.iterations() * sources().size()));
}
BENCHMARK(EcuInstallHandlerInstall)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(vantic::bench::fair);

void CopySha1PugixmlInstall(benchmark::State& state)
{
    checkBoth();
    for (auto _ : state) {
        state.PauseTiming();
        const Installation target = freshInstallation("peer");
        state.ResumeTiming();
        peer(target);
    }
    state.SetItemsProcessed(int64_t(state.iterations() * sources().size()));
}
BENCHMARK(CopySha1PugixmlInstall)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(vantic::bench::fair);

} // namespace

VANTIC_BENCH_RATIO_REAL("EcuInstallHandlerInstall", "CopySha1PugixmlInstall",
                        "500 ZIN installs, a manifest commit each");
