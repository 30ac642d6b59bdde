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
 * (the remote's own reason when it refused; what connect() said when the
 * remote could not be reached). Like errno: every failing call sets it,
 * successful calls leave it alone, and each thread has its own. Never NULL;
 * "" before any call failed. Valid until the thread's next call. */
HXLINK_API const char *hxlink_last_reason(void);
/* The system's error number behind the same failure, as errno names it:
 * ENOENT or ECONNREFUSED when no remote listens on the socket, EACCES or
 * EPERM when this user may not use it (its file's permissions, or a remote
 * of another user), EMFILE or ENFILE when no file descriptor is left,
 * ETIMEDOUT when the remote did not answer in time, EWOULDBLOCK when another
 * program holds the remote or its lock (below), EMLINK when the socket has
 * more than one name, EINVAL for a wrong argument; 0 when the remote itself
 * answered that it failed, or is unplugged. Kept like hxlink_last_reason. */
HXLINK_API int hxlink_last_error(void);

/* Holding the remote. Two programs never write one remote at the same time:
 * a program holds the remote before it writes to it and for as long as its
 * tables of the remote's memory must stay true (keytutor for its whole run,
 * irtool for one command that writes). The hold is an advisory lock (flock)
 * on the file "<socket>.lock" beside the remote's socket ($HLV718_SOCKET or
 * its default place), so each remote has its own, and it ends with the
 * process that holds it, however that ends. The holder writes its program
 * name and process id into that file, so that a program refused can say
 * who holds the remote (remote_holder). The seven operations do not check
 * the hold: every program that writes takes it first.
 *
 * A remote is known by its socket, not by the text of a path to it. <socket>
 * above is the socket's path with every symbolic link resolved, in its
 * folders and at its end, so that every alias of one socket names one lock
 * file. The resolved path is the key, rather than the socket file's device
 * and inode, because the holder holds across restarts of the remote: a
 * remote that ends and starts again (or a real one plugged in anew) makes a
 * new socket file at the same place, while the hold must stay the same. A
 * hard link is the one alias a path cannot see through: a socket with more
 * than one name is refused (-1, EMLINK) until the other names are removed.
 *
 * hold_remote returns 1 when this process holds the remote (also when it
 * held it already), 0 when another process holds it, and -1 when the
 * remote cannot be held: no usable socket folder, no lock file, a socket
 * with more than one name (hxlink_last_reason says which). */
HXLINK_API int hold_remote(void);
/* Gives the hold back; nothing happens when this process does not hold it. */
HXLINK_API void release_remote(void);
/* The program that holds the remote, as it recorded itself: its name into
 * the buffer (the text from the first byte, zero bytes to the end) and its
 * process id returned; this process's own when it holds the remote. 0, with
 * an empty name, when no program holds it or the holder left no record (a
 * record naming a process that has ended counts as none); -1 when the name
 * does not fit the buffer. */
HXLINK_API int remote_holder(char *buffer, int size);

/* Changing and reading the remote's memory. The hold keeps a second writer
 * away, but others still read the remote while its holder is merely open
 * (irtool's keys, backup and export while keytutor runs), and a read must
 * never see a change half-done. So a change of the remote's memory, from its
 * first write to its last (one key, or a restore of many), and a read whose
 * parts must agree (the tables, then the keys they point to) take a second
 * advisory lock, on "<socket>.change.lock" (the same <socket> as the hold's):
 * a change exclusively, a read shared. Each waits at most `wait_ms`
 * milliseconds for the other kind to end; both are short, so a reader
 * refused after a fair wait may try again later. A program that holds the
 * remote for its whole run needs no read lock for itself: no other program
 * changes the remote meanwhile.
 *
 * begin_remote_change returns 1 when this process may change the remote's
 * memory now, until the matching end_remote_change; 0 when other programs
 * still read it after `wait_ms`; -1 when there is no lock file (as for
 * hold_remote). begin_remote_read returns 1 when no other program changes
 * the memory until the matching end_remote_read; 0 when a change still went
 * on after `wait_ms` (hxlink_last_reason names the program changing it);
 * -1 as above. Only a 1 asks for its end call. Within a process they nest
 * and count: a read inside the process's own change goes ahead, while a
 * change cannot begin inside the process's own read (-1, EDEADLK). */
HXLINK_API int begin_remote_change(int wait_ms);
HXLINK_API void end_remote_change(void);
HXLINK_API int begin_remote_read(int wait_ms);
HXLINK_API void end_remote_read(void);

#ifdef __cplusplus
}
#endif

#endif
