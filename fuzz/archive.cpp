// The archive reader on arbitrary files: the directory, then every member by position and by
// name. Reading must never change the file.
#include "fuzzsupport.hpp"

#include "vek/common/archive.hpp"
#include "vek/common/crc32.hpp"
#include "vek/common/textutils.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Writes each input to a scratch file, opens it as an archive and checks the reader against
// itself. An input the reader rejects skips the member checks, but the file must still be
// unchanged. For an accepted one, the directory's layout is checked first, then each member's size
// and CRC, then lookup by name against lookup by position.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using zelmo::fuzz::check;
    // Static, so one directory serves all inputs of the process and each input overwrites the last
    // one's file.
    static const zelmo::fuzz::ScratchDir scratch;
    const std::string path = scratch / "input.dat";
    zelmo::fuzz::writeBytes(path, data, size);

    {
        // Opened for reading and writing, as the package loader opens packages.
        vek::cmn::Archive archive;
        if (archive.open(path, false)) {
            // Adds up the directory's length: names of 3 and 5 bytes add 8 plus twice
            // kMinEntrySize to the header.
            std::uint64_t directoryEnd = vek::cmn::Archive::kHeaderSize;
            for (const vek::cmn::ArchiveEntry& entry : archive.entries()) {
                directoryEnd += entry.name.size() + vek::cmn::Archive::kMinEntrySize;
                check(archive.dataStart() + entry.offset + entry.size <= size,
                      "an opened archive has a member beyond the end of the file");
            }
            check(archive.dataStart() == directoryEnd, "the data area does not follow the directory");

            const std::vector<vek::cmn::ArchiveEntry> entries = archive.entries();
            std::vector<char> bytes;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const vek::cmn::ArchiveEntry& entry = entries[i];
                const bool byIndex = archive.getAt(i, bytes);
                check(bytes.size() == entry.size, "a member read gave a different size");
                // Holds both ways: success needs a matching CRC, and failure needs a mismatch.
                check(byIndex == (vek::cmn::crc32(bytes.data(), bytes.size()) == entry.crc),
                      "a member read disagrees with its CRC");
                std::vector<char> byName;
                const bool named = archive.get(entry.name, byName);
                std::size_t first = 0;
                // Names may repeat, and only the first holder is compared. With a, b, a, the third
                // entry finds first = 0 and is skipped. The search stops at i at the latest.
                while (entries[first].name != entry.name) {
                    ++first;
                }
                if (first == i) {
                    check(named == byIndex && byName == bytes, "get and getAt disagree");
                }
            }
            std::vector<char> missing;
            // The explicit length keeps the leading zero byte; without it the string would end
            // there and be empty.
            check(!archive.get(std::string("\0missing", 8), missing), "a name no entry can hold was found");
        }
    }
    // Runs after the archive is destroyed, so a write made on closing is caught too.
    check(zelmo::fuzz::readFile(path) == std::string(reinterpret_cast<const char*>(data), size),
          "reading the archive changed the file");
    return 0;
}
