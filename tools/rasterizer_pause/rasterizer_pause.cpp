// Preloaded into a program under test (LD_PRELOAD): makes Mesa 22's
// llvmpipe show whether a scene's fence can be freed under the rasterizer
// thread that completes it.
//
// Each llvmpipe thread that finishes a scene counts itself into the scene's
// fence and then wakes the fence's waiters (pthread_cond_broadcast), both
// under the fence's lock. Here the thread whose count completes the fence
// pauses (RASTERIZER_PAUSE_US microseconds, 200 by default) before it wakes
// them, still holding the lock: nothing may touch the fence meanwhile. If the
// drawing thread frees the fence in that time, its memory changes (the
// allocator's own words, or the fill of freed memory that MALLOC_PERTURB_ and
// AddressSanitizer's free_fill_byte ask for); the pause then writes
// "rasterizer_pause: the fence was freed under <thread>" and ends the process
// with exit code 70 instead of waking waiters in freed memory.
//
// "rasterizer_pause: 1000 fences held" and so on are written every thousand
// pauses, so a run shows that the pause found fences to hold: it relies on
// struct lp_fence of Mesa 22.3, in which the condition variable is followed
// by the flag "issued", the rank (threads to count in) and the count.
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Broadcast = int (*)(pthread_cond_t*);

struct FenceTail {
  unsigned issued;
  unsigned rank;
  unsigned count;
};

// The words the pause watches: the lock's owner (pthread_mutex_t, 40 bytes,
// ends where the condition variable starts) and the fence's count.
struct Watched {
  int owner;
  FenceTail tail;
};

Watched read_watched(const pthread_cond_t* cond) {
  Watched w;
  const char* c = reinterpret_cast<const char*>(cond);
  // __owner is the third int of glibc's pthread_mutex_t on x86-64.
  std::memcpy(&w.owner, c - sizeof(pthread_mutex_t) + 2 * sizeof(int), sizeof w.owner);
  std::memcpy(&w.tail, c + sizeof(pthread_cond_t), sizeof w.tail);
  return w;
}

bool rasterizer_thread() {
  char name[16] = "";
  pthread_getname_np(pthread_self(), name, sizeof name);
  return std::strncmp(name, "llvmpipe-", 9) == 0;
}

unsigned pause_us() {
  static const unsigned us = [] {
    const char* text = std::getenv("RASTERIZER_PAUSE_US");
    return text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 200u;
  }();
  return us;
}

std::atomic<unsigned long> held{0};

void say(const char* text) {
  ssize_t ignored = ::write(2, text, std::strlen(text));
  (void)ignored;
}

}  // namespace

extern "C" int pthread_cond_broadcast(pthread_cond_t* cond) {
  static const auto next =
      reinterpret_cast<Broadcast>(::dlvsym(RTLD_NEXT, "pthread_cond_broadcast", "GLIBC_2.3.2"));
  if (rasterizer_thread()) {
    const Watched before = read_watched(cond);
    const bool completes = before.tail.rank != 0 && before.tail.count == before.tail.rank &&
                           before.owner == static_cast<int>(::gettid());
    if (completes) {
      ::usleep(pause_us());
      const Watched after = read_watched(cond);
      if (std::memcmp(&before, &after, sizeof before) != 0) {
        char name[16] = "";
        pthread_getname_np(pthread_self(), name, sizeof name);
        char line[96];
        std::snprintf(line, sizeof line, "rasterizer_pause: the fence was freed under %s\n", name);
        say(line);
        ::_exit(70);
      }
      const unsigned long n = ++held;
      if (n % 1000 == 0) {
        char line[64];
        std::snprintf(line, sizeof line, "rasterizer_pause: %lu fences held\n", n);
        say(line);
      }
    }
  }
  return next ? next(cond) : 0;
}
