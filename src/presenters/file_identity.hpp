#pragma once
// Which file a descriptor or a path is, so that a file the run writes can be kept from
// overwriting one it reads (a dump, the key script): device and inode; on Windows the
// volume's serial number and the file's 128-bit id, which standard input has too. Known only
// for a file on a disk.

#include <array>
#include <cstdint>
#include <string>

namespace zevra {

struct FileIdentity {
    std::uint64_t volume = 0;
    std::array<unsigned char, 16> file{};
    bool known = false;
};

// Both known, and the same file.
bool sameFile(const FileIdentity& one, const FileIdentity& other);
FileIdentity identityOf(int fd);
FileIdentity identityOf(const std::string& path);

} // namespace zevra
