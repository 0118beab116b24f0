// Preloaded before lv2lint's own preload library, so that its check of what
// run() calls sees only the thread that calls run().
//
// lv2lint wraps malloc, mutexes, semaphores and sleeps and, while it calls
// run(), notes every call of them in one process-wide mask, whichever thread
// makes it. The plug-in's worker ticks every 100 ms and takes its locks then;
// when that tick falls inside run() (a loaded machine stretches the call),
// lv2lint blames run() for it. lv2lint itself is single-threaded, so its
// main thread is the one that calls run(): its calls go on to lv2lint's
// wrappers, every other thread's go straight to the C library.

#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>
#include <stddef.h>
#include <time.h>
#include <unistd.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* pointer, size_t size);
extern void __libc_free(void* pointer);

static pthread_t mainThread;
static int mainThreadKnown;

__attribute__((constructor)) static void NoteMainThread(void)
{
    mainThread = pthread_self();
    mainThreadKnown = 1;
}

// Before the constructor has run, every caller is the main thread.
static int OnMainThread(void)
{
    return !mainThreadKnown || pthread_equal(pthread_self(), mainThread);
}

// Whether a lookup is under way: the dynamic linker may allocate meanwhile,
// and those allocations must not look up anything themselves.
static __thread int lookingUp;

static void* Lookup(void* handle, const char* name)
{
    lookingUp = 1;
    void* function = dlsym(handle, name);
    lookingUp = 0;
    return function;
}

static void* CLibrary(void)
{
    static void* handle;
    if (handle == NULL) {
        lookingUp = 1;
        handle = dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD);
        lookingUp = 0;
    }
    return handle;
}

// The function that a call of `name` goes on to: lv2lint's wrapper on the
// main thread, the C library's own elsewhere.
#define ROUTE(name)                                                           \
    static __typeof__(&name) checked_##name, plain_##name;                    \
    __typeof__(&name) route = OnMainThread() ? checked_##name : plain_##name; \
    if (route == NULL) {                                                      \
        checked_##name = (__typeof__(&name))Lookup(RTLD_NEXT, #name);         \
        plain_##name = (__typeof__(&name))Lookup(CLibrary(), #name);          \
        route = OnMainThread() ? checked_##name : plain_##name;               \
    }

// The allocation functions have C library entry points of their own, which
// serve while a lookup allocates.
void* malloc(size_t size)
{
    if (lookingUp || !OnMainThread())
        return __libc_malloc(size);
    ROUTE(malloc)
    return route(size);
}

void* calloc(size_t count, size_t size)
{
    if (lookingUp || !OnMainThread())
        return __libc_calloc(count, size);
    ROUTE(calloc)
    return route(count, size);
}

void* realloc(void* pointer, size_t size)
{
    if (lookingUp || !OnMainThread())
        return __libc_realloc(pointer, size);
    ROUTE(realloc)
    return route(pointer, size);
}

void free(void* pointer)
{
    if (lookingUp || !OnMainThread()) {
        __libc_free(pointer);
        return;
    }
    ROUTE(free)
    route(pointer);
}

// The rest have none: they go on by name.
#define FORWARD(type, name, parameters, arguments) \
    type name parameters                           \
    {                                              \
        ROUTE(name)                                \
        return route arguments;                    \
    }

FORWARD(void*, aligned_alloc, (size_t alignment, size_t size), (alignment, size))
FORWARD(int, posix_memalign, (void** result, size_t alignment, size_t size), (result, alignment, size))
FORWARD(void*, memalign, (size_t alignment, size_t size), (alignment, size))
FORWARD(void*, valloc, (size_t size), (size))
FORWARD(void*, pvalloc, (size_t size), (size))
FORWARD(int, pthread_mutex_lock, (pthread_mutex_t * mutex), (mutex))
FORWARD(int, pthread_mutex_unlock, (pthread_mutex_t * mutex), (mutex))
FORWARD(int, pthread_mutex_timedlock, (pthread_mutex_t * mutex, const struct timespec* deadline), (mutex, deadline))
FORWARD(int, sem_wait, (sem_t * semaphore), (semaphore))
FORWARD(int, sem_timedwait, (sem_t * semaphore, const struct timespec* deadline), (semaphore, deadline))
FORWARD(unsigned int, sleep, (unsigned int seconds), (seconds))
FORWARD(int, usleep, (useconds_t microseconds), (microseconds))
FORWARD(int, nanosleep, (const struct timespec* duration, struct timespec* left), (duration, left))
FORWARD(int, clock_nanosleep, (clockid_t clock, int flags, const struct timespec* duration, struct timespec* left),
        (clock, flags, duration, left))
