/*
 * Replaces and reads whole files through POSIX descriptors. New bytes reach the target only
 * through the final rename, so a failed write, flush or rename just removes the temporary file.
 * ReadAll likewise hands over its text only once the end of the file was reached.
 */
#include "engine/platform/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/PersistentStorage.h"

namespace Engine::SafeFile {
namespace {
// Words the message from errno, so callers save errno before cleaning up and restore it
// afterwards: close and unlink may overwrite it. The constant false lets them return the call
// directly.
bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}
}  // namespace

bool WriteAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec) {
            if (error) *error = "cannot create folder " + target.parent_path().string() + ": " + ec.message();
            return false;
        }
    }
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "cannot create " + tmp);
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal broke in before any byte was written, so the same bytes are tried again.
            if (errno == EINTR) continue;
            int saved = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            errno = saved;
            return Fail(error, "cannot write " + tmp);
        }
        // A write may take fewer bytes than asked: with 100 left and 60 taken, the next round
        // starts 60 further on with 40 left.
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The flush comes before the rename; otherwise a power cut could leave the new name on data
    // that never reached the disk.
    bool synced = ::fsync(fd) == 0;
    int syncErrno = errno;
    bool closed = ::close(fd) == 0;  // always close, even when the flush failed
    if (!synced || !closed) {
        int saved = synced ? errno : syncErrno;
        ::unlink(tmp.c_str());
        errno = saved;
        return Fail(error, "cannot flush " + tmp);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return Fail(error, "cannot replace " + path);
    }
    PersistentStorage::Committed();
    return true;
}

bool ReadAll(const std::string& path, std::string& out, std::string* error, size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(error, "cannot open " + path);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        // A directory can be opened for reading and fstat succeeds on it, so the error has to be
        // set by hand.
        errno = S_ISDIR(st.st_mode) ? EISDIR : errno;
        int saved = errno;
        ::close(fd);
        errno = saved;
        return Fail(error, "cannot read " + path);
    }
    auto tooLong = [&] {
        ::close(fd);
        if (error) *error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    };
    if (S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) > maxBytes) return tooLong();
    std::string text;
    if (S_ISREG(st.st_mode)) text.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int saved = errno;
            ::close(fd);
            errno = saved;
            return Fail(error, "cannot read " + path);
        }
        if (n == 0) break;
        // Checked before each append because a file can grow after fstat and a pipe has no size to
        // test up front. Exactly maxBytes bytes still pass.
        if (text.size() + static_cast<size_t>(n) > maxBytes) return tooLong();
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    out = std::move(text);
    return true;
}

}  // namespace Engine::SafeFile
