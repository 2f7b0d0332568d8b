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
// So the program defines open(), close() and their kin itself (CloseGuard.cpp; every executable
// that links the framework exports them, so they stand in for the C library's in Qt and every other
// shared library): open, open64, openat, openat64, their checking forms __open_2, __open64_2,
// __openat_2 and __openat64_2, creat, creat64, fopen and fopen64. SQLite's own opens and closes go
// around them (its unix VFS is given hooks that make the system calls themselves).
//
// - While SQLite holds a file open, other code cannot open it: the opens above fail with EBUSY
//   ("Device or resource busy": the file is in use) when their path names, through links or
//   relative to the folder given, a regular file SQLite holds. A file dialog's sniffer then simply
//   finds no contents to look at, and nothing is left to close. A descriptor that only names a
//   file (O_PATH) holds no lock to drop and is let through.
// - A descriptor of such a file that other code opened before SQLite opened the file (or opened in
//   the moment SQLite was opening it) is parked when closed: left open, marked close-on-exec, and
//   close() reports success. Closing the number again fails with EBADF, as a double close does
//   anywhere. When SQLite closes its last descriptor of the file, the descriptors parked on it are
//   really closed; a close racing with that one is settled both ways round (see park()), so none
//   stays open. Parking has 4,096 slots, more than a process usually may have descriptors; a close
//   finding none free closes for real.
// - SQLite's descriptors are opened close-on-exec, so no program started from this one inherits a
//   descriptor of the database.
// - While SQLite holds no file and nothing is parked, open() and close() are the system calls after
//   one atomic load.
//
// open() and close() may run on any thread, in a child between fork() and exec(), even in a signal
// handler: they take no lock, allocate nothing, and make only system calls (openat, close, fstat,
// fstatat, fcntl); they read the tables through lock-free atomics. The opens made through the
// system call are not points of thread cancellation, which the program does not use. fopen() and
// fopen64() look up the C library's own as the program loads.
//
// Not covered: closes that glibc makes internally (fclose() of a stream opened before SQLite
// opened the file, closedir() and the like call the system call directly, not close()),
// dup2()/dup3() over a descriptor of the database, close_range(), and opens made with the system
// call directly (openat2) or through freopen().

// Descriptors parked now (closed by others while SQLite held their file).
int parkedDescriptorCount();

// Whether the guard is in effect: this process's close() and opens are the guard's and SQLite's
// VFS opens and closes around them.
bool closeGuardActive();

} // namespace framework
