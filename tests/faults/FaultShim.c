/* A preloaded library for the fault tests: it counts the calls that change files below one folder
 * (write, pwrite, writev, ftruncate, rename, link) and, from the n-th of them, either kills the process
 * (as a crash or a power cut would) or makes every further write fail with ENOSPC (as a full disk does).
 * It also counts the flushes (fsync, fdatasync) of the watched files, which it never fails.
 *
 * Environment (read once):
 *   LW_FAULT_DIR    the folder whose files are watched (absolute); nothing happens without it
 *   LW_FAULT_MODE   "kill" or "full"; anything else only counts
 *   LW_FAULT_AT     the 1-based number of the call that fails (0 or missing: none)
 *   LW_FAULT_COUNT  a file that receives the number of watched calls when the process exits normally
 *   LW_FAULT_FULL_WHEN  a file (absolute path): while it exists, every watched write fails with ENOSPC, as
 *                   a disk that fills up while the program waits for the user (a test creates it then)
 *   LW_FAULT_FILE_MAX   a size in bytes: a watched write that would make its file larger fails with ENOSPC,
 *                   as a disk with room for small files but not for a large one
 *   LW_FAULT_TRACE  a file (absolute path, outside the folder) that receives one line per watched call:
 *                   "<n> <call> <path>", so that a test can choose its fault points by the kind of call and
 *                   the file it changes
 *
 * The flushes of watched files are counted but not made: the shim's crash is a killed process, whose
 * written data the kernel keeps, so a real flush would change nothing a test can see and costs a round trip
 * to the disk per commit, which a loaded machine makes long.
 *
 * Threading: the counter is atomic; the folder test reads /proc/self/fd, so it costs a system call per
 * watched write, which the tests can afford. Errors: a call that is not watched goes straight through. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

static char shimDir[PATH_MAX];
static size_t shimDirLen;
static int shimMode; /* 0 count only, 1 kill, 2 full */
static long shimAt;
static atomic_long shimCalls;
static atomic_long shimSyncs; /* fsync and fdatasync calls on watched files (never failed) */
static int shimReady;
static char shimFullWhen[PATH_MAX];
static long long shimFileMax; /* 0: no limit */
static char shimTrace[PATH_MAX];

static void shimSet(const char *dir, const char *mode, long at)
{
    shimDir[0] = 0;
    shimDirLen = 0;
    if (dir && *dir && strlen(dir) < sizeof shimDir - 2) {
        strcpy(shimDir, dir);
        shimDirLen = strlen(shimDir);
        while (shimDirLen > 1 && shimDir[shimDirLen - 1] == '/')
            shimDir[--shimDirLen] = 0;
    }
    shimMode = 0;
    if (mode && strcmp(mode, "kill") == 0)
        shimMode = 1;
    else if (mode && strcmp(mode, "full") == 0)
        shimMode = 2;
    shimAt = at;
    atomic_store(&shimCalls, 0);
    atomic_store(&shimSyncs, 0);
}

static void shimInit(void)
{
    if (shimReady)
        return;
    shimReady = 1;
    const char *at = getenv("LW_FAULT_AT");
    shimSet(getenv("LW_FAULT_DIR"), getenv("LW_FAULT_MODE"), at ? atol(at) : 0);
    const char *fileMax = getenv("LW_FAULT_FILE_MAX");
    shimFileMax = fileMax ? atoll(fileMax) : 0;
    const char *trace = getenv("LW_FAULT_TRACE");
    if (trace && *trace && strlen(trace) < sizeof shimTrace)
        strcpy(shimTrace, trace);
    const char *when = getenv("LW_FAULT_FULL_WHEN");
    if (when && *when && strlen(when) < sizeof shimFullWhen)
        strcpy(shimFullWhen, when);
}

/* For a test inside a preloaded process: watch `dir` from now on, failing as `mode` says ("kill",
 * "full", or NULL to only count) from the at-th call on; the count starts again. Returns the calls
 * counted before. */
long lw_fault_arm(const char *dir, const char *mode, long at)
{
    shimReady = 1;
    const long before = atomic_load(&shimCalls);
    shimSet(dir, mode, at);
    return before;
}

/* For a process forked from a waiting copy of the program (which watched nothing): reads the environment
 * again as at a start, and counts from zero. */
void lw_fault_reload(void)
{
    shimReady = 0;
    shimTrace[0] = 0;
    shimFullWhen[0] = 0;
    shimInit();
}

static int shimUnder(const char *path)
{
    if (!shimDirLen || !path)
        return 0;
    return strncmp(path, shimDir, shimDirLen) == 0 && (path[shimDirLen] == '/' || path[shimDirLen] == 0);
}

/* Whether fd is a file below the folder; its path goes to target (PATH_MAX bytes). */
static int shimFdWatched(int fd, char *target)
{
    shimInit();
    if (!shimDirLen || fd < 0)
        return 0;
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, PATH_MAX - 1);
    if (n <= 0)
        return 0;
    target[n] = 0;
    return shimUnder(target);
}

static int shimPathWatched(int dirfd, const char *path)
{
    shimInit();
    if (!shimDirLen || !path)
        return 0;
    if (path[0] == '/')
        return shimUnder(path);
    char base[PATH_MAX];
    if (dirfd == AT_FDCWD) {
        if (!getcwd(base, sizeof base))
            return 0;
    } else {
        char link[64];
        snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
        const ssize_t n = readlink(link, base, sizeof base - 1);
        if (n <= 0)
            return 0;
        base[n] = 0;
    }
    return shimUnder(base);
}

#define SHIM_REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

/* One line of LW_FAULT_TRACE, written in one call so that the lines of threads do not mix. */
static void shimTraceCall(long n, const char *call, const char *path)
{
    if (!shimTrace[0])
        return;
    static __typeof__(&open) realOpen;
    static __typeof__(&write) realWrite;
    if (!realOpen)
        realOpen = SHIM_REAL(open);
    if (!realWrite)
        realWrite = SHIM_REAL(write);
    char line[PATH_MAX + 64];
    const int len = snprintf(line, sizeof line, "%ld %s %s\n", n, call, path ? path : "?");
    const int fd = realOpen(shimTrace, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    if (len > 0)
        (void)realWrite(fd, line, (size_t)(len < (int)sizeof line ? len : (int)sizeof line - 1));
    close(fd);
}

/* Counts one watched call (`call` on `path`): 0 lets it through, -1 makes it fail with ENOSPC. Kills at the
 * chosen call. */
static int shimCount(int isWrite, const char *call, const char *path)
{
    const long n = atomic_fetch_add(&shimCalls, 1) + 1;
    shimTraceCall(n, call, path);
    if (isWrite && shimFullWhen[0] && access(shimFullWhen, F_OK) == 0)
        return -1;
    if (shimAt <= 0 || n < shimAt)
        return 0;
    if (shimMode == 1 && n == shimAt)
        raise(SIGKILL);
    if (shimMode == 2 && isWrite)
        return -1;
    return 0;
}

/* True when a write of count bytes at offset (-1: the file's current position) would make the file larger
 * than LW_FAULT_FILE_MAX allows. */
static int shimTooLarge(int fd, long long offset, long long count)
{
    if (shimFileMax <= 0)
        return 0;
    if (offset < 0)
        offset = (long long)lseek(fd, 0, SEEK_CUR);
    return offset >= 0 && offset + count > shimFileMax;
}

ssize_t write(int fd, const void *buf, size_t count)
{
    static __typeof__(&write) real;
    char path[PATH_MAX];
    if (!real)
        real = SHIM_REAL(write);
    if (count > 0 && shimFdWatched(fd, path) && (shimCount(1, "write", path) < 0 || shimTooLarge(fd, -1, (long long)count))) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, buf, count);
}

ssize_t pwrite(int fd, const void *buf, size_t count, off_t offset)
{
    static __typeof__(&pwrite) real;
    char path[PATH_MAX];
    if (!real)
        real = SHIM_REAL(pwrite);
    if (count > 0 && shimFdWatched(fd, path) && (shimCount(1, "pwrite", path) < 0 || shimTooLarge(fd, (long long)offset, (long long)count))) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, buf, count, offset);
}

ssize_t pwrite64(int fd, const void *buf, size_t count, off64_t offset)
{
    static __typeof__(&pwrite64) real;
    char path[PATH_MAX];
    if (!real)
        real = SHIM_REAL(pwrite64);
    if (count > 0 && shimFdWatched(fd, path) && (shimCount(1, "pwrite64", path) < 0 || shimTooLarge(fd, (long long)offset, (long long)count))) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, buf, count, offset);
}

ssize_t writev(int fd, const struct iovec *iov, int iovcnt)
{
    static __typeof__(&writev) real;
    char path[PATH_MAX];
    if (!real)
        real = SHIM_REAL(writev);
    if (iovcnt > 0 && shimFdWatched(fd, path) && shimCount(1, "writev", path) < 0) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, iov, iovcnt);
}

int ftruncate(int fd, off_t length)
{
    static __typeof__(&ftruncate) real;
    char path[PATH_MAX];
    if (!real)
        real = SHIM_REAL(ftruncate);
    if (shimFdWatched(fd, path))
        shimCount(0, "ftruncate", path);
    return real(fd, length);
}

int ftruncate64(int fd, off64_t length)
{
    static __typeof__(&ftruncate64) real;
    char path[PATH_MAX];
    if (!real)
        real = SHIM_REAL(ftruncate64);
    if (shimFdWatched(fd, path))
        shimCount(0, "ftruncate", path);
    return real(fd, length);
}

int rename(const char *from, const char *to)
{
    static __typeof__(&rename) real;
    if (!real)
        real = SHIM_REAL(rename);
    if (shimPathWatched(AT_FDCWD, to))
        shimCount(0, "rename", to);
    return real(from, to);
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    static __typeof__(&renameat) real;
    if (!real)
        real = SHIM_REAL(renameat);
    if (shimPathWatched(toDir, to))
        shimCount(0, "renameat", to);
    return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    static __typeof__(&renameat2) real;
    if (!real)
        real = SHIM_REAL(renameat2);
    if (shimPathWatched(toDir, to))
        shimCount(0, "renameat2", to);
    return real(fromDir, from, toDir, to, flags);
}

int linkat(int fromDir, const char *from, int toDir, const char *to, int flags)
{
    static __typeof__(&linkat) real;
    if (!real)
        real = SHIM_REAL(linkat);
    if (shimPathWatched(toDir, to))
        shimCount(0, "linkat", to);
    return real(fromDir, from, toDir, to, flags);
}

/* The watched calls counted so far (without changing anything): lets the program mark where its steps
 * begin and end in the count. */
long lw_fault_calls(void)
{
    return atomic_load(&shimCalls);
}

/* The flushes to the disk of watched files since the last arming: what a power cut cannot take back. */
long lw_fault_syncs(void)
{
    return atomic_load(&shimSyncs);
}

int fsync(int fd)
{
    static __typeof__(&fsync) real;
    char path[PATH_MAX];
    if (!real)
        real = SHIM_REAL(fsync);
    if (shimFdWatched(fd, path)) {
        atomic_fetch_add(&shimSyncs, 1);
        return 0;
    }
    return real(fd);
}

int fdatasync(int fd)
{
    static __typeof__(&fdatasync) real;
    char path[PATH_MAX];
    if (!real)
        real = SHIM_REAL(fdatasync);
    if (shimFdWatched(fd, path)) {
        atomic_fetch_add(&shimSyncs, 1);
        return 0;
    }
    return real(fd);
}

__attribute__((destructor)) static void shimReport(void)
{
    const char *out = getenv("LW_FAULT_COUNT");
    if (!out || !*out)
        return;
    FILE *f = fopen(out, "w");
    if (!f)
        return;
    fprintf(f, "%ld\n", (long)atomic_load(&shimCalls));
    fclose(f);
}
