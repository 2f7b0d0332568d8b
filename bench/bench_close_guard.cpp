// The cost of the lock guard's open() and close(): an open and close of an ordinary file through
// them against the bare system calls, with no database open and with one open beside it.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct Files {
    QTemporaryDir dir;
    QByteArray other = QFile::encodeName(dir.filePath("other.txt"));
    QByteArray database = QFile::encodeName(dir.filePath("family.eyk"));
    Files() { QFile(QFile::decodeName(other)).open(QIODevice::WriteOnly); }
};
Files& files() {
    static Files f;
    return f;
}

// A write-ahead-log database held open for the length of one benchmark.
struct OpenDatabase {
    sqlite3* db = nullptr;
    OpenDatabase() {
        sqlite3_open(files().database.constData(), &db);
        sqlite3_exec(db, "pragma journal_mode=wal; create table if not exists t(x); insert into t values(1);", nullptr,
                     nullptr, nullptr);
    }
    ~OpenDatabase() { sqlite3_close(db); }
};

void BM_SystemCalls(benchmark::State& state) {
    const char* path = files().other.constData();
    for (auto _ : state) {
        const long fd = syscall(SYS_openat, AT_FDCWD, path, O_RDONLY | O_CLOEXEC, 0);
        benchmark::DoNotOptimize(fd);
        syscall(SYS_close, fd);
    }
}
BENCHMARK(BM_SystemCalls);

void BM_GuardedNoDatabase(benchmark::State& state) {
    const char* path = files().other.constData();
    for (auto _ : state) {
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        benchmark::DoNotOptimize(fd);
        ::close(fd);
    }
}
BENCHMARK(BM_GuardedNoDatabase);

void BM_GuardedWithDatabaseOpen(benchmark::State& state) {
    OpenDatabase open;
    const char* path = files().other.constData();
    for (auto _ : state) {
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        benchmark::DoNotOptimize(fd);
        ::close(fd);
    }
}
BENCHMARK(BM_GuardedWithDatabaseOpen);

// The refused open of the database itself.
void BM_RefusedOpenOfTheDatabase(benchmark::State& state) {
    OpenDatabase open;
    const char* path = files().database.constData();
    for (auto _ : state) benchmark::DoNotOptimize(::open(path, O_RDONLY | O_CLOEXEC));
}
BENCHMARK(BM_RefusedOpenOfTheDatabase);

} // namespace

BENCHMARK_MAIN();
