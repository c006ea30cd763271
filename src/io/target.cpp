#include "io/target.h"

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// The name with the symbolic links of its last part followed, so that the
// file they lead to is replaced, not the link. Links among the folders need
// no following: the rename goes through them. At most 40 in a row, as the
// kernel allows.
std::string follow_links(const std::string& name)
{
    fs::path p = name;
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); hops++) {
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) {
            break;
        }
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p.string();
}

int create_new(const std::string& path, int mode)
{
#ifdef _WIN32
    (void)mode;
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
#endif
}

// Creates the temporary beside t->path: ".NAME.XXXXXXXX.tmp", hidden from
// a plain listing and named after the file it will become. A random part,
// and creating only where no file is, so that nothing in the folder, nor a
// link planted there, is ever written through. -1 when the folder takes no
// new file.
int create_temp(Target* t, int mode)
{
    const fs::path p = t->path;
    std::random_device random;
    for (int attempt = 0; attempt < 100; attempt++) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(random()));
        const fs::path temp = p.parent_path() / ("." + p.filename().string() + "." + tag + ".tmp");
        const int fd = create_new(temp.string(), mode);
        if (fd >= 0) {
            t->temp = temp.string();
            return fd;
        }
        if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}

void close_fd(int fd)
{
#ifdef _WIN32
    _close(fd);
#else
    ::close(fd);
#endif
}

}  // namespace

std::FILE* target_open(Target* t, const std::string& name)
{
    *t = Target{};
    if (name == "-") {
        return stdout;
    }
    t->path = follow_links(name);
    std::error_code ec;
    const fs::file_status st = fs::status(t->path, ec);
    const bool exists = fs::exists(st);
    if (exists && !fs::is_regular_file(st)) {
        return std::fopen(t->path.c_str(), "wb");  // a device or a pipe
    }
#ifdef _WIN32
    if (exists && _access(t->path.c_str(), 2) != 0) {
        return nullptr;
    }
    const int fd = create_temp(t, 0);
#else
    // A file we may not write stays, as it would if written in place.
    struct stat old {};
    if (exists && (::stat(t->path.c_str(), &old) != 0 || ::access(t->path.c_str(), W_OK) != 0)) {
        return nullptr;
    }
    const int fd = create_temp(t, exists ? 0600 : 0666);
#endif
    if (fd < 0) {
        return std::fopen(t->path.c_str(), "wb");
    }
    t->replaces = exists;
#ifdef _WIN32
    t->sync_fd = _dup(fd);
    std::FILE* f = _fdopen(fd, "wb");
#else
    if (exists) {
        // The owner only where we may give it (the superuser may); the
        // permissions in any case, also a read-only file's for its owner.
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
            old.st_mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
        }
        (void)::fchmod(fd, old.st_mode & 07777);
    }
    t->sync_fd = ::dup(fd);
    std::FILE* f = ::fdopen(fd, "wb");
#endif
    if (f == nullptr) {
        close_fd(fd);
        target_abandon(t);
    }
    return f;
}

bool target_commit(Target* t)
{
    if (t->temp.empty()) {
        return true;
    }
    bool ok = true;
    if (t->replaces && t->sync_fd >= 0) {
#ifdef _WIN32
        ok = _commit(t->sync_fd) == 0;
#else
        ok = ::fsync(t->sync_fd) == 0;
#endif
    }
    if (t->sync_fd >= 0) {
        close_fd(t->sync_fd);
        t->sync_fd = -1;
    }
    if (ok) {
        std::error_code ec;
        fs::rename(t->temp, t->path, ec);
        ok = !ec;
    }
    if (!ok) {
        target_abandon(t);
    }
    t->temp.clear();
    return ok;
}

void target_abandon(Target* t)
{
    if (t->sync_fd >= 0) {
        close_fd(t->sync_fd);
        t->sync_fd = -1;
    }
    if (!t->temp.empty()) {
        std::error_code ec;
        fs::remove(t->temp, ec);
        t->temp.clear();
    }
}
