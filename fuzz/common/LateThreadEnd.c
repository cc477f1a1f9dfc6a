/* Loaded with LD_PRELOAD into a fuzz target's replay: it widens two windows of a thread's end that
 * a busy machine opens only now and then. A thread's key destructors (where a library frees what
 * it kept for that thread) start 200 ms late, long after a QThread::wait() on it returned; and
 * each key deletion (a library's exit cleanup) holds the process 400 ms before it goes on to its
 * end and the leak check. A thread that leaves its per-thread state to those destructors is then
 * reported at every replay, not in one of five. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

typedef void (*destructor_t)(void *);

enum { kWrapped = 16 };
static destructor_t g_destructors[kWrapped];
static int g_used;

#define LATE(i) static void late##i(void *v) { usleep(200000); g_destructors[i](v); }
LATE(0) LATE(1) LATE(2) LATE(3) LATE(4) LATE(5) LATE(6) LATE(7)
LATE(8) LATE(9) LATE(10) LATE(11) LATE(12) LATE(13) LATE(14) LATE(15)
static const destructor_t g_late[kWrapped] = {
    late0, late1, late2, late3, late4, late5, late6, late7,
    late8, late9, late10, late11, late12, late13, late14, late15,
};

int pthread_key_create(pthread_key_t *key, destructor_t destructor)
{
    static int (*real)(pthread_key_t *, destructor_t);
    if (!real)
        real = (int (*)(pthread_key_t *, destructor_t))dlsym(RTLD_NEXT, "pthread_key_create");
    /* Keys are made at start-up, on one thread; past the table they keep their own destructor. */
    if (!destructor || g_used >= kWrapped)
        return real(key, destructor);
    g_destructors[g_used] = destructor;
    return real(key, g_late[g_used++]);
}

int pthread_key_delete(pthread_key_t key)
{
    static int (*real)(pthread_key_t);
    if (!real)
        real = (int (*)(pthread_key_t))dlsym(RTLD_NEXT, "pthread_key_delete");
    const int r = real(key);
    usleep(400000);
    return r;
}
