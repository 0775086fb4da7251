/* Quelm: receives and publishes live programmes and on-demand files over a peer-to-peer network.
 *
 * A host loads Quelm.so and looks these thirteen functions up by name; decltype(&QLMLogin) is the
 * type of such a pointer. docs/quelm.md shows them in use.
 *
 * The library has no threads. A session works, and calls back, inside the Qt event loop of the thread
 * that logged in; every call must come from that thread. Texts are code page 936, except for the
 * download folder, which is a local path and passes as it is.
 */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
class QPainter;
class QWidget;
extern "C" {
#else
typedef struct QPainter QPainter;
typedef struct QWidget QWidget;
#endif

#define QLM_EXPORT __attribute__((visibility("default")))

/** One login. Valid from QLMLogin until QLMStop. */
typedef struct QLMSession* SessionHandle;

/** Receives each status text and chat line, and a null text whenever new stream data was stored.
 *  It may call every function of the session except QLMStop. */
typedef void (*SessionStatusCallback)(const char* text, void* user);

/** Tells the frames of a live stream apart. `header` holds a frame's first bytes and `*frameLength`
 *  their number; the classifier sets `*frameLength` to the whole frame's length and returns a QLMFrameKind.
 */
typedef int (*FrameClassifier)(const unsigned char* header, int* frameLength);

enum QLMFrameKind {
    QLM_FRAME_UNKNOWN = -1,
    QLM_FRAME_STREAM_HEADER = 0, /**< kept, and given first to every new reader and peer */
    QLM_FRAME_KEY = 1,           /**< where a reader that comes late begins */
    QLM_FRAME_OTHER = 2
};

/** The `kind` of QLMendData. */
enum QLMDataKind {
    QLM_DATA_PLAIN = 0,       /**< a source's stream data */
    QLM_DATA_KEY_FRAME = 1,   /**< a source's stream data that begins with a key frame */
    QLM_FOLDER_NAMED = 1,     /**< with length 0: files keep the programme's name, and resume */
    QLM_FOLDER_TEMPORARY = 2, /**< with length 0: files are temporary */
    QLM_DATA_CHAT = 123456,
    QLM_DATA_MESSAGE = 123457
};

/** The `whence` of QLMSeekFile. */
enum QLMSeekOrigin { QLM_SEEK_SET = 0, QLM_SEEK_CURRENT = 1, QLM_SEEK_BACK_FROM_END = 2, QLM_SEEK_TOTAL = 3 };

/** The longest stream header, and so the least size of a buffer for QLMReadData's first live read. */
enum { QLM_MAX_STREAM_HEADER = 20000 };

/** Pixels; `right` and `bottom` lie just outside. */
typedef struct QLMRect {
    int32_t left, top, right, bottom;
} QLMRect;

/** Opens the sockets and sends the login; the answer comes as a status. `account` may be empty; one that
 *  begins with '*' makes the session a relay. `sourceMode` is 0 for a viewer. Null on failure. */
QLM_EXPORT SessionHandle QLMLogin(const char* host, int port, int channel, int localTcpPort,
                                  const char* account, int sourceMode);

/** `limits` holds the most peers to serve in its low 15 bits and, when its high half is above 0, the
 *  number of peers wanted there. */
QLM_EXPORT void QLMInit(SessionHandle h, int frameHeaderLen, FrameClassifier classify, int limits);

QLM_EXPORT void QLMState(SessionHandle h, SessionStatusCallback callback, void* user);

/** The current status text; valid until the status changes. */
QLM_EXPORT const char* QLMGetStatues(SessionHandle h);

/** Starts the programme after the login was accepted.
 *  - A viewer passes 0, and gets a value that is not 0.
 *  - A source that has set a folder passes the address of a file's name, and gets 0.
 *  - Any other source passes the rate in kbit/s, with bit 31 set for an on-demand programme, and gets that
 * bit. */
QLM_EXPORT int QLMStart(SessionHandle h, intptr_t arg);

/** Hands something to the session; returns the number of bytes taken.
 *  - QLM_DATA_CHAT, QLM_DATA_MESSAGE: up to 700 bytes for the server; only a message is sent reliably.
 *  - `len` 0 with a QLM_FOLDER kind: `data` is the download folder, with its trailing separator.
 *  - A source's stream data; null `data` reports the source's progress to the server instead. */
QLM_EXPORT int QLMendData(SessionHandle h, const void* data, int len, int kind);

/** Copies up to `len` bytes at the read position without moving it; with a null `buf` moves it by `len`.
 *  Returns the count, 0 while nothing has arrived, and -1 when not logged in or at a temporary file's end.
 *  - A live programme's first read gives the whole stream header, whatever `len` is. It is not part of
 *    the stream at that place, so the host does not move past it.
 *  - With `len` 0, or on a source, `buf` receives the zero-ended name of the open file (for a temporary
 *    file "host:port/name"), at most 1024 bytes with its zero. */
QLM_EXPORT int QLMReadData(SessionHandle h, void* buf, int len);

/** Moves the read position of an on-demand viewer, and the download with it. Returns the position, -1 in any
 *  other session and -2 for a bad argument. QLM_SEEK_TOTAL with `pos` 0 only returns the file's length. */
QLM_EXPORT int QLMSeekFile(SessionHandle h, int pos, int whence);

/** - Null `data`: `len` is the host's playback health, 0 to 100, which peers get to see.
 *  - `len` 0: `data` is an address text that replaces both the server's and this host's public address.
 *    Server packets are then believed from that address, on the server port.
 *  - Otherwise `data` is the stream header, which a source also publishes. */
QLM_EXPORT void QLMFormat(SessionHandle h, const void* data, int len);

/** A viewer: the number of statistics pages. A relay: the peers it serves. A source: its audience. */
QLM_EXPORT int QLMGetConnectCount(SessionHandle h);

/** Writes a statistics page into `buf`, which holds at least 500 bytes, and returns its length. With a null
 *  `buf`, page 0 gives the login reply's extra value and page 1 the online count. 0 before the start. */
QLM_EXPORT int QLMGetConnectInfo(SessionHandle h, char* buf, int len, int page);

/** Shows which parts of the on-demand file have arrived: painted once with `dc` into `rect`, or else as a
 *  child widget of `parent` at `rect`, or with neither no longer. 0 when there is nothing to show it with. */
QLM_EXPORT int QLMShowFile(SessionHandle h, QWidget* parent, const QLMRect* rect, QPainter* dc);

/** Logs out and ends the session. A null handle is ignored. */
QLM_EXPORT void QLMStop(SessionHandle h);

#ifdef __cplusplus
}
#endif
