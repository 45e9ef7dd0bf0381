/*
 * Turns a descriptor or a path into a volume number and file id, so that one file reached by two
 * names compares equal. The public lookups get a handle or status from the system and pass it to a
 * local helper that fills the identity. A failed query throws nothing: it gives an unknown
 * identity, which matches no other.
 */
#include "presenters/file_identity.hpp"

#include "presenters/file_writer.hpp"

#include <cstring>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace zevra {

bool sameFile(const FileIdentity& one, const FileIdentity& other) {
#ifdef _WIN32
    // Wine gives a standard input redirected from a file the volume serial number 0: then the
    // file's id alone says which it is.
    const bool sameVolume = one.volume == other.volume || one.volume == 0 || other.volume == 0;
#else
    const bool sameVolume = one.volume == other.volume;
#endif
    // Two unknown identities are both all zeros and would compare equal, so both known flags are
    // required.
    return one.known && other.known && sameVolume && one.file == other.file;
}

#ifdef _WIN32
namespace {

FileIdentity identityOf(HANDLE handle) {
    FILE_ID_INFO information{};
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
        GetFileInformationByHandleEx(handle, FileIdInfo, &information, sizeof information) == 0) {
        return {};
    }
    FileIdentity identity{information.VolumeSerialNumber, {}, true};
    std::memcpy(identity.file.data(), information.FileId.Identifier, identity.file.size());
    return identity;
}

} // namespace

FileIdentity identityOf(int fd) {
    // The descriptor keeps ownership of the handle, so it is not closed here, unlike the one
    // opened from a path.
    return identityOf(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)));
}

FileIdentity identityOf(const std::string& path) {
    // Opened for no access at all: only to ask which file it is.
    const HANDLE handle =
        CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const FileIdentity identity = identityOf(handle);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
    }
    return identity;
}
#else
namespace {

FileIdentity identityOf(const struct stat& status) {
    // Pipes, terminals and directories stay unknown, as does an inode of 0.
    if (!S_ISREG(status.st_mode) || status.st_ino == 0) {
        return {};
    }
    FileIdentity identity{static_cast<std::uint64_t>(status.st_dev), {}, true};
    const auto inode = static_cast<std::uint64_t>(status.st_ino);
    // The inode fills the first 8 of 16 bytes; the rest stay zero, so whole arrays can be
    // compared.
    std::memcpy(identity.file.data(), &inode, sizeof inode);
    return identity;
}

} // namespace

FileIdentity identityOf(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 ? identityOf(status) : FileIdentity{};
}

FileIdentity identityOf(const std::string& path) {
    struct stat status {};
    // stat follows symbolic links, so a link and its target get the same identity.
    return ::stat(path.c_str(), &status) == 0 ? identityOf(status) : FileIdentity{};
}
#endif

} // namespace zevra
