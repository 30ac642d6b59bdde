/* The remote's seven operations, as the device library offers them.
 *
 * Every call returns true on success. A reply is written into the caller's
 * buffer of `size` bytes, never past it: its text from the first byte and
 * zero bytes to the end, so that the whole buffer is the reply. A failed call
 * leaves the buffer as it was. Calls may come from any thread; they are
 * served one at a time, and none takes much longer than a second, even when
 * the remote hangs. With no remote listening, link_state is false and every
 * other call fails.
 */
#ifndef HXLINK_H
#define HXLINK_H

#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(HXLINK_BUILDING)
#define HXLINK_API __attribute__((visibility("default")))
#else
#define HXLINK_API
#endif

/* True while the remote is connected. */
HXLINK_API bool link_state(void);
/* The library's version; the reply begins with "1020". */
HXLINK_API bool ReadVersion(char *buffer, int size);
/* `count` blocks of 8 bytes from the address high:low (two hex digits
 * each) as hex text, 16 characters per block; `mode` is "08". */
HXLINK_API bool readdatav20(char *buffer, int size, int count, const char *high, const char *low, const char *mode);
/* Writes the bytes of the hex text `data` from the address high:low; the
 * selector is the one the remote's header names. */
HXLINK_API bool writedatav20(const char *selector, const char *high, const char *low, const char *data);
/* The remote's information block as hex text; its first 30 characters are
 * the remote's identity. */
HXLINK_API bool RBasicInfo(char *buffer, int size);
/* Makes the remote ready to sample an infrared signal. */
HXLINK_API bool SetCodeCarrierWave(void);
/* The capture, once one is ready (the remote waits about 15 ms for one);
 * false while none has arrived. */
HXLINK_API bool RCollectCodeInfo(char *buffer, int size);

/* Why the calling thread's last failed call failed, as one line of text
 * (the remote's own reason when it refused). Like errno: every failing call
 * sets it, successful calls leave it alone, and each thread has its own.
 * Never NULL; "" before any call failed. Valid until the thread's next call. */
HXLINK_API const char *hxlink_last_reason(void);
/* Holding the remote. Two programs never write one remote at the same time:
 * a program holds the remote before it writes to it and for as long as its
 * tables of the remote's memory must stay true (keytutor for its whole run,
 * irtool for one command). The hold is an advisory lock (flock) on the file
 * "<socket>.lock" beside the remote's socket ($HLV718_SOCKET or its default
 * place), so each remote has its own, and it ends with the process that
 * holds it, however that ends. The seven operations do not check it: every
 * program that writes takes it first.
 *
 * hold_remote returns 1 when this process holds the remote (also when it
 * held it already), 0 when another process holds it, and -1 when there is
 * no place for the lock file (no usable socket folder). */
HXLINK_API int hold_remote(void);
/* Gives the hold back; nothing happens when this process does not hold it. */
HXLINK_API void release_remote(void);

#ifdef __cplusplus
}
#endif

#endif
