#pragma once

// QThread orders a thread's run against its owner twice: everything before
// start() happens before run(), and everything in run() happens before wait()
// returns. Both orders are made inside libQt6Core, which the distribution
// does not build for ThreadSanitizer, so the checker cannot see them. A thread
// class states them here, on its own address:
//   - release(this) in its constructor, acquire(this) first in run();
//   - release(this) last in run(), acquire(this) after wait() and in the
//     accessors that are valid only once the run has ended.
// Both compile to nothing in other builds.

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);
#endif

namespace threadhandover {

inline void release([[maybe_unused]] const void *thread)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void *>(thread));
#endif
}

inline void acquire([[maybe_unused]] const void *thread)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void *>(thread));
#endif
}

} // namespace threadhandover
