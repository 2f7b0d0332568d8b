// The guard defines open(), close() and their kin under the C library's names; its own calls to
// them must not be the library's inline checking wrappers.
#undef _FORTIFY_SOURCE
#include "CloseGuard.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <unordered_map>

// See CloseGuard.h. open() and close() may run on any thread, in a child between fork() and exec(),
// even in a signal handler: they take no lock and allocate nothing; they read the two tables below
// through lock-free atomics and make only system calls (fstat, fstatat, fcntl, openat, close).
// Only SQLite's own opens and closes (the hooks further down) add and remove the files it holds,
// one at a time under a mutex of their own.

namespace {

long rawClose(int fd) { return syscall(SYS_close, fd); }
int rawOpenAt(int dirfd, const char* path, int flags, mode_t mode) {
    return int(syscall(SYS_openat, dirfd, path, flags, mode));
}

// Files SQLite holds and descriptors parked, together: while it is 0, open() and close() are the
// system calls after this one load.
std::atomic<int> g_guarding{0};

// The regular files SQLite holds open, by inode, with the number of its descriptors on each. An
// entry's inode is written only while its count is 0 (by SQLite's side, under its mutex), so a
// reader that sees a count above 0 sees the inode of a file SQLite holds.
struct OpenFile {
    std::atomic<dev_t> dev{0};
    std::atomic<ino_t> ino{0};
    std::atomic<int> descriptors{0};
};
constexpr int kOpenFiles = 256;
OpenFile g_openFiles[kOpenFiles];

bool sqliteHolds(dev_t dev, ino_t ino) {
    for (const OpenFile& f : g_openFiles) {
        if (f.descriptors.load() > 0 && f.dev.load() == dev && f.ino.load() == ino) return true;
    }
    return false;
}

// Descriptors of SQLite's files that other code had open before SQLite opened them and closed
// while SQLite held them: left open (a close would drop SQLite's locks) until SQLite lets go of the
// file. A slot's state is one word, so that no slot is taken twice by mistake: its low 32 bits the
// descriptor (or kFree, kFilling), its high bits a count of the times it was filled.
struct ParkedDescriptor {
    std::atomic<uint64_t> state{uint32_t(-1)};
    std::atomic<dev_t> dev{0};
    std::atomic<ino_t> ino{0};
};
constexpr int kFree = -1, kFilling = -2;
constexpr int kParkedSlots = 4096; // more than the usual limit of descriptors of a process
ParkedDescriptor g_parked[kParkedSlots];
std::atomic<int> g_parkedCount{0};

int slotFd(uint64_t state) { return int(uint32_t(state)); }
uint64_t withFd(uint64_t state, int fd) { return (state & ~uint64_t(0xffffffff)) | uint32_t(fd); }

// The numbers parked, one bit each: a number is claimed before it is parked and let go before it
// is really closed, so of two closes of one number (on two threads at once, or one after the
// other) only the first parks it. Numbers past the bits are looked for in the slots.
constexpr int kClaimedFds = 1 << 16;
std::atomic<uint64_t> g_claimed[kClaimedFds / 64];

bool inSlots(int fd) {
    if (g_parkedCount.load() == 0) return false;
    for (const ParkedDescriptor& p : g_parked)
        if (slotFd(p.state.load()) == fd) return true;
    return false;
}

// Whether `fd` is parked: the number is open in the kernel still, but its owner has closed it.
bool isParked(int fd) {
    if (fd >= 0 && fd < kClaimedFds) return g_claimed[fd / 64].load() & (uint64_t(1) << (fd % 64));
    return inSlots(fd);
}

// False when `fd` is parked already.
bool claim(int fd) {
    if (fd < 0 || fd >= kClaimedFds) return !inSlots(fd);
    const uint64_t bit = uint64_t(1) << (fd % 64);
    return !(g_claimed[fd / 64].fetch_or(bit) & bit);
}

void unclaim(int fd) {
    if (fd >= 0 && fd < kClaimedFds) g_claimed[fd / 64].fetch_and(~(uint64_t(1) << (fd % 64)));
}

// Empties the slot `p`, parked as `state`; false when another thread did first.
bool unpark(ParkedDescriptor& p, uint64_t state) {
    if (!p.state.compare_exchange_strong(state, withFd(state, kFree))) return false;
    unclaim(slotFd(state));
    return true;
}

void parkedGone() {
    g_parkedCount.fetch_sub(1);
    g_guarding.fetch_sub(1);
}

// Really closes the descriptor parked in `p` as `state` when SQLite no longer holds its file.
bool releaseIfUnheld(ParkedDescriptor& p, uint64_t state) {
    const int fd = slotFd(state);
    if (fd < 0) return false;
    // Read after the state: when the state is unchanged below, these are the slot's filling.
    if (sqliteHolds(p.dev.load(), p.ino.load())) return false;
    if (!unpark(p, state)) return false;
    rawClose(fd);
    parkedGone();
    return true;
}

// Closes every parked descriptor whose file SQLite no longer holds.
void releaseParked() {
    if (g_parkedCount.load() == 0) return;
    for (ParkedDescriptor& p : g_parked) releaseIfUnheld(p, p.state.load());
}

// Parks `fd`, a claimed descriptor of `st` (a file SQLite held a moment ago). False when every
// slot is taken.
bool park(int fd, const struct stat& st) {
    // The descriptor lives on in this process only: no program started from now on inherits it.
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    for (ParkedDescriptor& p : g_parked) {
        uint64_t state = p.state.load();
        if (slotFd(state) != kFree) continue;
        const uint64_t filling = withFd(state + (uint64_t(1) << 32), kFilling);
        if (!p.state.compare_exchange_strong(state, filling)) continue;
        p.dev.store(st.st_dev);
        p.ino.store(st.st_ino);
        g_guarding.fetch_add(1);
        g_parkedCount.fetch_add(1);
        const uint64_t parked = withFd(filling, fd);
        p.state.store(parked);
        // SQLite may have let go of the file since it was checked. Its last close of a file takes
        // the file out of the table and then looks at every slot; this parking filled the slot and
        // now looks at the table (all sequentially consistent): one of the two sees the other, and
        // whichever does closes the descriptor (only one empties the slot).
        releaseIfUnheld(p, parked);
        return true;
    }
    return false;
}

// Whether other code's open of `path` (relative to `dirfd`) is to be refused: it names a file
// SQLite holds, and a descriptor of it, once closed, would drop SQLite's locks. A descriptor that
// only names a file (O_PATH) holds no lock to drop and is let through.
bool refusedOpen(int dirfd, const char* path, int flags) {
    if (flags & O_PATH) return false;
    struct stat st;
    if (!path || fstatat(dirfd, path, &st, (flags & O_NOFOLLOW) ? AT_SYMLINK_NOFOLLOW : 0) != 0) return false;
    return S_ISREG(st.st_mode) && sqliteHolds(st.st_dev, st.st_ino);
}

// Every open in the process but SQLite's.
int guardedOpenAt(int dirfd, const char* path, int flags, mode_t mode) {
    if (g_guarding.load() != 0 && refusedOpen(dirfd, path, flags)) {
        errno = EBUSY;
        return -1;
    }
    return rawOpenAt(dirfd, path, flags, mode);
}

bool needsMode(int flags) { return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE; }

// The C library's fopen() and fopen64(): they open with the system call itself, and their fclose()
// closes the same way, around close(). Looked up as the program loads.
using FopenCall = FILE* (*)(const char*, const char*);
FopenCall nextFopen(const char* name) { return reinterpret_cast<FopenCall>(dlsym(RTLD_NEXT, name)); }
std::atomic<FopenCall> g_fopen{nextFopen("fopen")};
std::atomic<FopenCall> g_fopen64{nextFopen("fopen64")};

FILE* guardedFopen(std::atomic<FopenCall>& call, const char* name, const char* path, const char* mode) {
    if (g_guarding.load() != 0 && refusedOpen(AT_FDCWD, path, 0)) {
        errno = EBUSY;
        return nullptr;
    }
    FopenCall next = call.load(std::memory_order_relaxed);
    if (!next) call.store(next = nextFopen(name), std::memory_order_relaxed); // an open before ours loaded
    if (!next) {
        errno = ENOSYS;
        return nullptr;
    }
    return next(path, mode);
}

// SQLite's side: its opens and closes, serialised by one mutex (never taken by open() or close()).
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
        const int count = f.descriptors.load();
        if (count > 0 && f.dev.load() == n.dev && f.ino.load() == n.ino) {
            f.descriptors.store(count + 1);
            return;
        }
        if (count == 0 && !free) free = &f;
    }
    if (!free) return; // more files than SQLite ever keeps open at once; this one goes unguarded
    free->dev.store(n.dev);
    free->ino.store(n.ino);
    g_guarding.fetch_add(1);
    free->descriptors.store(1);
}

void removeOpenFile(Inode n) {
    for (OpenFile& f : g_openFiles) {
        const int count = f.descriptors.load();
        if (count > 0 && f.dev.load() == n.dev && f.ino.load() == n.ino) {
            f.descriptors.store(count - 1);
            if (count == 1) g_guarding.fetch_sub(1);
            return;
        }
    }
}

// A descriptor number SQLite is about to close is no longer parked: a stray close() of SQLite's own
// descriptor (a double close somewhere) was parked, and must not be closed a second time later.
void forgetParked(int fd) {
    if (g_parkedCount.load() == 0) return;
    for (ParkedDescriptor& p : g_parked) {
        const uint64_t state = p.state.load();
        if (slotFd(state) == fd && unpark(p, state)) parkedGone();
    }
}

// SQLite's opens go to the system call itself: open() is the guard, which refuses the files SQLite
// holds (a second connection to the open database opens it again). Its descriptors are never
// inherited by a program started meanwhile.
int sqliteOpen(const char* path, int flags, int mode) {
    const int fd = rawOpenAt(AT_FDCWD, path, flags | O_CLOEXEC, mode_t(mode));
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
    return vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&sqliteOpen)) == SQLITE_OK &&
           vfs->xSetSystemCall(vfs, "close", reinterpret_cast<sqlite3_syscall_ptr>(&sqliteClose)) == SQLITE_OK;
}

// Installed as the program loads, before any connection opens.
const bool g_installed = installSqliteHooks();

} // namespace

// Every close() and open() in the process but SQLite's. Exported from the executable (see the
// framework's link options), so the C library's are found after them by every shared library. The
// opens are defined under names of their own with the library's names as their symbols, whatever
// the library's headers make of those names.
#define EYK_EXPORT(symbol) __asm__(symbol) __attribute__((visibility("default"), used))

extern "C" {

int close(int fd) {
    if (g_guarding.load() == 0) return int(rawClose(fd));
    // The number was closed already: a second close fails, as it does when nothing is parked.
    if (isParked(fd)) {
        errno = EBADF;
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && sqliteHolds(st.st_dev, st.st_ino) &&
        !(fcntl(fd, F_GETFL) & O_PATH)) {
        if (!claim(fd)) { // the same number closed on another thread at the same time
            errno = EBADF;
            return -1;
        }
        if (park(fd, st)) return 0;
        unclaim(fd);
    }
    return int(rawClose(fd));
}

int eykGuardOpen(const char* path, int flags, ...) EYK_EXPORT("open");
int eykGuardOpen64(const char* path, int flags, ...) EYK_EXPORT("open64");
int eykGuardOpenAt(int dirfd, const char* path, int flags, ...) EYK_EXPORT("openat");
int eykGuardOpenAt64(int dirfd, const char* path, int flags, ...) EYK_EXPORT("openat64");
int eykGuardOpen2(const char* path, int flags) EYK_EXPORT("__open_2");
int eykGuardOpen64_2(const char* path, int flags) EYK_EXPORT("__open64_2");
int eykGuardOpenAt2(int dirfd, const char* path, int flags) EYK_EXPORT("__openat_2");
int eykGuardOpenAt64_2(int dirfd, const char* path, int flags) EYK_EXPORT("__openat64_2");
int eykGuardCreat(const char* path, mode_t mode) EYK_EXPORT("creat");
int eykGuardCreat64(const char* path, mode_t mode) EYK_EXPORT("creat64");
FILE* eykGuardFopen(const char* path, const char* mode) EYK_EXPORT("fopen");
FILE* eykGuardFopen64(const char* path, const char* mode) EYK_EXPORT("fopen64");

#define EYK_MODE_ARG(flags, mode) \
    mode_t mode = 0; \
    if (needsMode(flags)) { \
        va_list args; \
        va_start(args, flags); \
        mode = mode_t(va_arg(args, unsigned)); \
        va_end(args); \
    }

int eykGuardOpen(const char* path, int flags, ...) {
    EYK_MODE_ARG(flags, mode)
    return guardedOpenAt(AT_FDCWD, path, flags, mode);
}
int eykGuardOpen64(const char* path, int flags, ...) {
    EYK_MODE_ARG(flags, mode)
    return guardedOpenAt(AT_FDCWD, path, flags, mode);
}
int eykGuardOpenAt(int dirfd, const char* path, int flags, ...) {
    EYK_MODE_ARG(flags, mode)
    return guardedOpenAt(dirfd, path, flags, mode);
}
int eykGuardOpenAt64(int dirfd, const char* path, int flags, ...) {
    EYK_MODE_ARG(flags, mode)
    return guardedOpenAt(dirfd, path, flags, mode);
}
// The checking forms are called where the mode is left out; a file created so would get whatever
// mode was at hand, so the program stops there, as the C library's own forms do.
static int checkedOpenAt(int dirfd, const char* path, int flags) {
    if (needsMode(flags)) abort();
    return guardedOpenAt(dirfd, path, flags, 0);
}
int eykGuardOpen2(const char* path, int flags) { return checkedOpenAt(AT_FDCWD, path, flags); }
int eykGuardOpen64_2(const char* path, int flags) { return checkedOpenAt(AT_FDCWD, path, flags); }
int eykGuardOpenAt2(int dirfd, const char* path, int flags) { return checkedOpenAt(dirfd, path, flags); }
int eykGuardOpenAt64_2(int dirfd, const char* path, int flags) { return checkedOpenAt(dirfd, path, flags); }
int eykGuardCreat(const char* path, mode_t mode) {
    return guardedOpenAt(AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode);
}
int eykGuardCreat64(const char* path, mode_t mode) {
    return guardedOpenAt(AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode);
}
FILE* eykGuardFopen(const char* path, const char* mode) { return guardedFopen(g_fopen, "fopen", path, mode); }
FILE* eykGuardFopen64(const char* path, const char* mode) { return guardedFopen(g_fopen64, "fopen64", path, mode); }

} // extern "C"

namespace framework {

int parkedDescriptorCount() { return g_parkedCount.load(); }

bool closeGuardActive() {
    if (!g_installed || dlsym(RTLD_DEFAULT, "close") != reinterpret_cast<void*>(&::close)) return false;
    const std::pair<const char*, void*> opens[] = {
        {"open", reinterpret_cast<void*>(&eykGuardOpen)},
        {"open64", reinterpret_cast<void*>(&eykGuardOpen64)},
        {"openat", reinterpret_cast<void*>(&eykGuardOpenAt)},
        {"openat64", reinterpret_cast<void*>(&eykGuardOpenAt64)},
        {"__open_2", reinterpret_cast<void*>(&eykGuardOpen2)},
        {"__open64_2", reinterpret_cast<void*>(&eykGuardOpen64_2)},
        {"__openat_2", reinterpret_cast<void*>(&eykGuardOpenAt2)},
        {"__openat64_2", reinterpret_cast<void*>(&eykGuardOpenAt64_2)},
        {"creat", reinterpret_cast<void*>(&eykGuardCreat)},
        {"creat64", reinterpret_cast<void*>(&eykGuardCreat64)},
        {"fopen", reinterpret_cast<void*>(&eykGuardFopen)},
        {"fopen64", reinterpret_cast<void*>(&eykGuardFopen64)},
    };
    for (const auto& [name, ours] : opens)
        if (dlsym(RTLD_DEFAULT, name) != ours) return false;
    return true;
}

} // namespace framework
