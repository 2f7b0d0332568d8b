#include "CloseGuard.h"

#include <atomic>
#include <dlfcn.h>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <unordered_map>

// See CloseGuard.h. close() may run on any thread, in a child between fork() and exec(), even in a
// signal handler: it takes no lock and allocates nothing; it reads the two tables below through
// atomics. Only SQLite's own opens and closes (the hooks below) change them, one at a time.

namespace {

long rawClose(int fd) { return syscall(SYS_close, fd); }

// The regular files SQLite holds open, by inode, with the number of its descriptors on each.
struct OpenFile {
    std::atomic<dev_t> dev{0};
    std::atomic<ino_t> ino{0};
    std::atomic<int> descriptors{0};
};
constexpr int kOpenFiles = 256;
OpenFile g_openFiles[kOpenFiles];
std::atomic<int> g_openFileCount{0}; // entries with descriptors > 0: close()'s fast path

// Descriptors parked by close(): -1 a free slot, -2 one being filled.
struct ParkedDescriptor {
    std::atomic<int> fd{-1};
    std::atomic<dev_t> dev{0};
    std::atomic<ino_t> ino{0};
};
constexpr int kParkedSlots = 1024;
ParkedDescriptor g_parked[kParkedSlots];

bool sqliteHolds(dev_t dev, ino_t ino) {
    for (const OpenFile& f : g_openFiles) {
        if (f.descriptors.load(std::memory_order_acquire) > 0 && f.dev.load(std::memory_order_relaxed) == dev &&
            f.ino.load(std::memory_order_relaxed) == ino)
            return true;
    }
    return false;
}

void park(int fd, const struct stat& st) {
    for (ParkedDescriptor& p : g_parked) {
        int expected = -1;
        if (!p.fd.compare_exchange_strong(expected, -2, std::memory_order_acq_rel)) continue;
        p.dev.store(st.st_dev, std::memory_order_relaxed);
        p.ino.store(st.st_ino, std::memory_order_relaxed);
        p.fd.store(fd, std::memory_order_release);
        return;
    }
    // No slot left: the descriptor stays open for good. One descriptor is cheaper than the locks.
}

// SQLite's side: its opens and closes, serialised by one mutex (never taken by close()).
struct Inode {
    dev_t dev;
    ino_t ino;
};
std::mutex& sqliteFilesMutex() {
    static std::mutex m;
    return m;
}
std::unordered_map<int, Inode>& sqliteDescriptors() {
    static std::unordered_map<int, Inode> m;
    return m;
}

void addOpenFile(Inode n) {
    OpenFile* free = nullptr;
    for (OpenFile& f : g_openFiles) {
        const int count = f.descriptors.load(std::memory_order_relaxed);
        if (count > 0 && f.dev.load(std::memory_order_relaxed) == n.dev &&
            f.ino.load(std::memory_order_relaxed) == n.ino) {
            f.descriptors.store(count + 1, std::memory_order_release);
            return;
        }
        if (count == 0 && !free) free = &f;
    }
    if (!free) return; // more files than SQLite ever keeps open at once; this one goes unguarded
    free->dev.store(n.dev, std::memory_order_relaxed);
    free->ino.store(n.ino, std::memory_order_relaxed);
    free->descriptors.store(1, std::memory_order_release);
    g_openFileCount.fetch_add(1, std::memory_order_acq_rel);
}

void removeOpenFile(Inode n) {
    for (OpenFile& f : g_openFiles) {
        const int count = f.descriptors.load(std::memory_order_relaxed);
        if (count > 0 && f.dev.load(std::memory_order_relaxed) == n.dev &&
            f.ino.load(std::memory_order_relaxed) == n.ino) {
            f.descriptors.store(count - 1, std::memory_order_release);
            if (count == 1) g_openFileCount.fetch_sub(1, std::memory_order_acq_rel);
            return;
        }
    }
}

// Closes the parked descriptors of files SQLite no longer holds: no lock of ours is left to lose.
void releaseParked() {
    for (ParkedDescriptor& p : g_parked) {
        int fd = p.fd.load(std::memory_order_acquire);
        if (fd < 0 || sqliteHolds(p.dev.load(std::memory_order_relaxed), p.ino.load(std::memory_order_relaxed)))
            continue;
        if (p.fd.compare_exchange_strong(fd, -1, std::memory_order_acq_rel)) rawClose(fd);
    }
}

// A descriptor number SQLite is about to close is no longer parked: a stray close() of SQLite's own
// descriptor (a double close somewhere) was parked, and must not be closed a second time later.
void forgetParked(int fd) {
    for (ParkedDescriptor& p : g_parked) {
        int expected = fd;
        p.fd.compare_exchange_strong(expected, -1, std::memory_order_acq_rel);
    }
}

using OpenCall = int (*)(const char*, int, int);
OpenCall g_sqliteOpen = nullptr; // SQLite's own open (its wrapper over open(2))

int sqliteOpen(const char* path, int flags, int mode) {
    const int fd = g_sqliteOpen(path, flags, mode);
    struct stat st;
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        std::lock_guard lock(sqliteFilesMutex());
        sqliteDescriptors()[fd] = Inode{st.st_dev, st.st_ino};
        addOpenFile(Inode{st.st_dev, st.st_ino});
    }
    return fd;
}

int sqliteClose(int fd) {
    std::lock_guard lock(sqliteFilesMutex());
    auto& descriptors = sqliteDescriptors();
    const auto it = descriptors.find(fd);
    forgetParked(fd);
    const int rc = int(rawClose(fd));
    if (it != descriptors.end()) {
        const Inode n = it->second;
        descriptors.erase(it);
        removeOpenFile(n);
        if (!sqliteHolds(n.dev, n.ino)) releaseParked();
    }
    return rc;
}


// SQLite's unix VFS opens and closes through these before any connection opens. Its table of system
// calls is shared by every unix VFS.
bool installSqliteHooks() {
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs || vfs->iVersion < 3 || !vfs->xSetSystemCall || !vfs->xGetSystemCall) return false;
    g_sqliteOpen = reinterpret_cast<OpenCall>(vfs->xGetSystemCall(vfs, "open"));
    if (!g_sqliteOpen) return false;
    return vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&sqliteOpen)) == SQLITE_OK &&
           vfs->xSetSystemCall(vfs, "close", reinterpret_cast<sqlite3_syscall_ptr>(&sqliteClose)) == SQLITE_OK;
}

// Installed as the program loads, before any connection opens.
const bool g_installed = installSqliteHooks();

} // namespace

// Every close() in the process but SQLite's. Exported from the executable (see the framework's
// link options), so the C library's close() is found after it by every shared library.
extern "C" __attribute__((visibility("default"))) int close(int fd) {
    if (g_openFileCount.load(std::memory_order_acquire) > 0) {
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && sqliteHolds(st.st_dev, st.st_ino)) {
            park(fd, st);
            return 0;
        }
    }
    return int(rawClose(fd));
}

namespace framework {

int parkedDescriptorCount() {
    int n = 0;
    for (const ParkedDescriptor& p : g_parked)
        if (p.fd.load(std::memory_order_acquire) != -1) ++n;
    return n;
}

bool closeGuardActive() { return g_installed && dlsym(RTLD_DEFAULT, "close") == reinterpret_cast<void*>(&::close); }

} // namespace framework
