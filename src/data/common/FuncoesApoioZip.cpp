#include "data/common/FuncoesApoio.h"

#include "data/common/ZipArchive.h"
#include "platform/AtomicFile.h"

#include <stdexcept>

namespace qv {

namespace {

bool isInside(const std::filesystem::path& root, const std::filesystem::path& candidate) {
    const auto r = root.begin();
    auto c = candidate.begin();
    for (auto it = r; it != root.end(); ++it, ++c) {
        if (c == candidate.end() || *c != *it) {
            return false;
        }
    }
    return true;
}

} // namespace

bool TFuncoesApoio::UnZip(const std::filesystem::path& ZipName, const std::filesystem::path& Destination) {
    const ZipArchive archive = ZipArchive::load(ZipName);
    std::filesystem::create_directories(Destination);
    const std::filesystem::path root = std::filesystem::canonical(Destination);

    // Every name is checked before the first file is written.
    std::vector<std::filesystem::path> targets;
    for (const ZipArchive::Entry& entry : archive.entries()) {
        // A folder entry that names the destination itself ("./") adds nothing.
        const bool selfFolder = entry.directory && entry.name.find("..") == std::string::npos &&
                                entry.name.find_first_not_of("./") == std::string::npos;
        targets.push_back(selfFolder ? root : root / ZipArchive::safeRelativePath(entry.name));
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const ZipArchive::Entry& entry = archive.entries()[i];
        const std::filesystem::path folder = entry.directory ? targets[i] : targets[i].parent_path();
        std::filesystem::create_directories(folder);
        // A folder already there may be a link that points elsewhere.
        if (!isInside(root, std::filesystem::canonical(folder))) {
            throw std::runtime_error("Entrada zip fora da pasta de destino: " + entry.name);
        }
        if (!entry.directory) {
            writeFileAtomically(targets[i], archive.read(entry));
        }
    }
    return true;
}

} // namespace qv
