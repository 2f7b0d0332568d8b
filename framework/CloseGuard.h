#pragma once

namespace framework {

// The process-wide guard over SQLite's locks.
//
// SQLite's locks are POSIX record locks, which belong to the process and the file: closing any
// descriptor of a file, anywhere in the process, drops every lock the process holds on it. A file
// dialog's type sniffer, a completer's file model or any library that opens the database (or its
// -wal or -shm) and closes it again would take SQLite's locks away, and another program could then
// check the live write-ahead log in and delete it.
//
// So the program defines close() itself (CloseGuard.cpp; every executable that links the framework
// exports it, so it stands in for the C library's close in Qt and every other shared library).
// While SQLite holds a file open, a descriptor of that file closed by anyone but SQLite is parked:
// left open, and close() reports success. SQLite's own closes go around the guard (its unix VFS
// is given the raw system call). When SQLite closes its last descriptor of a file, the descriptors
// parked on it are really closed. When SQLite holds no file open, close() is the system call alone.
//
// Not covered: closes that glibc makes internally (fclose(), closedir() and the like call the
// system call directly, not close()), and dup2()/dup3() over a descriptor of the database. Nothing
// in the program opens the database through stdio.

// Descriptors parked now (closed by others while SQLite held their file).
int parkedDescriptorCount();

// Whether the guard is in effect: this process's close() is the guard and SQLite's VFS closes
// around it.
bool closeGuardActive();

} // namespace framework
