#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>

#include "framework/WidgetUi.h"

namespace {

// Another program on the same database file, for the lock tests: opens the file, adds a row and
// closes it again, `times` times. 0 when every row was written.
int openWriteClose(const char* path, int times) {
    for (int i = 0; i < times; ++i) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 1;
        sqlite3_busy_timeout(db, 20000);
        const int rc = sqlite3_exec(db, "insert into person(f_nafn) values('other')", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        if (rc != SQLITE_OK) return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--open-write-close") == 0)
        return openWriteClose(argv[2], std::atoi(argv[3]));
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Eyk"));
    framework::setDefaultUi(&framework::widgetUi());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
