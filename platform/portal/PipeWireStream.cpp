/*
 * Receives a screen cast from a PipeWire node and passes its pictures, their damage and the cursor
 * to a CStreamFrame. Connect builds the loop, the connection and the stream; from then on
 * PipeWire's thread calls the free functions below, which find their Parts through the data
 * pointer. A format has to arrive first: OnFormat notes the pixel order and size that OnBuffer
 * relies on, and answers with the buffers and metadata wanted. When the remote, the node or the
 * stream goes away, the frame is told that the cast has ended.
 */
#include "platform/portal/PipeWireStream.h"

#include <mutex>

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include "platform/portal/CursorMeta.h"

namespace {

/// Room for four cursor shapes' worth of parameters.
constexpr std::size_t kParamBytes = 1024;
constexpr int kLargestSide = 16384;
/// How many frames the compositor may send for each that the recording takes, so that the latest is fresh.
constexpr int kFramesForEachTaken = 4;
constexpr int kMostDamage = 16;
constexpr int kFewestBuffers = 2;
constexpr int kMostBuffers = 16;
constexpr int kUsualBuffers = 8;

// Formats with alpha share the order of those without, since only the place of the colour bytes
// matters. The formats offered in FormatsWanted must all be known here, or OnFormat would turn
// down one that was agreed on.
std::optional<PixelOrder> OrderOf(std::uint32_t format) {
    switch (format) {
    case SPA_VIDEO_FORMAT_BGRx:
    case SPA_VIDEO_FORMAT_BGRA:
        return PixelOrder::Bgrx;
    case SPA_VIDEO_FORMAT_RGBx:
    case SPA_VIDEO_FORMAT_RGBA:
        return PixelOrder::Rgbx;
    case SPA_VIDEO_FORMAT_xRGB:
    case SPA_VIDEO_FORMAT_ARGB:
        return PixelOrder::Xrgb;
    case SPA_VIDEO_FORMAT_xBGR:
    case SPA_VIDEO_FORMAT_ABGR:
        return PixelOrder::Xbgr;
    default:
        return std::nullopt;
    }
}

// The two heads and four bytes for each pixel of a square cursor: a side of 64 needs 64 * 64 * 4 =
// 16384 bytes besides the heads.
constexpr int CursorMetaSize(int side) {
    return static_cast<int>(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap)) + side * side * 4;
}

// Metadata that the buffer lacks becomes an empty view, which the readers treat like a block that
// is too short.
ByteView MetaBytes(const spa_meta* meta) {
    return meta ? ByteView(static_cast<const std::uint8_t*>(meta->data), meta->size) : ByteView();
}

/// The part of the buffer that holds the picture. A window's cast sends buffers as large as the monitor,
/// with the window in a part of them, so that the window can grow without a new format.
Rect CropOf(const spa_buffer& buffer, const Rect& whole) {
    const ByteView block = MetaBytes(spa_buffer_find_meta(&buffer, SPA_META_VideoCrop));
    if (block.size() < sizeof(spa_meta_region)) return whole;
    spa_meta_region crop{};
    std::memcpy(&crop, block.data(), sizeof(crop));
    const Rect part =
        Rect{0, 0, static_cast<int>(crop.region.size.width), static_cast<int>(crop.region.size.height)}.Moved(
            crop.region.position.x, crop.region.position.y);
    // A crop that is empty or reaches over the edge counts as none. In a picture 1920 wide, one
    // that starts at 1900 and is 100 wide would end at 2000, so the intersection differs from it
    // and the whole is used.
    return part.IsEmpty() || part.Intersected(whole) != part ? whole : part;
}

}  // namespace

// All that the callbacks work on. The handles start as null and the destructor tests each of them,
// so Connect can give up after any step. The listeners hold this object's address, so it has to
// stay in one place; moving the unique_ptr that owns it does not move it.
struct CPipeWireStream::Parts {
    CStreamFrame& frame;
    int fps = 0;
    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_stream* stream = nullptr;
    pw_registry* registry = nullptr;
    // The global id of the node that is cast; its removal ends the frame.
    std::uint32_t node = 0;
    spa_hook coreListener{};
    spa_hook registryListener{};
    spa_hook streamListener{};

    // PipeWire's thread.
    PixelOrder order = PixelOrder::Bgrx;
    int width = 0;
    int height = 0;
    // Shapes brought so far. It is raised before the 1 is added, so the first shape gets serial 2.
    std::uint64_t cursorShapes = 0;
    // Kept between buffers, so that clearing it leaves its memory for the next one.
    std::vector<Rect> damage;

    ~Parts();
    const spa_pod* FormatsWanted(spa_pod_builder& builder) const;
    void OnFormat(const spa_pod* format);
    void OnBuffer(const spa_buffer& buffer);
    void TakeDamage(const spa_buffer& buffer);
    void TakeCursor(const spa_buffer& buffer);
};

namespace {

void OnCoreError(void* data, std::uint32_t id, int, int, const char*) {
    // The remote itself failed or went away, as when the compositor or PipeWire restarts.
    if (id == PW_ID_CORE) static_cast<CPipeWireStream::Parts*>(data)->frame.End();
}

void OnStateChanged(void* data, pw_stream_state, pw_stream_state state, const char*) {
    if (state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED)
        static_cast<CPipeWireStream::Parts*>(data)->frame.End();
}

void OnParamChanged(void* data, std::uint32_t id, const spa_pod* param) {
    // A null format says that the format was taken back; the last order and size then stay until
    // another comes.
    if (id == SPA_PARAM_Format && param) static_cast<CPipeWireStream::Parts*>(data)->OnFormat(param);
}

// The node goes when the compositor stops sharing or goes away, which leaves the stream merely paused.
void OnGlobalRemoved(void* data, std::uint32_t id) {
    auto& parts = *static_cast<CPipeWireStream::Parts*>(data);
    // The registry reports every global that goes, so other nodes and devices have to be passed
    // over here.
    if (id == parts.node) parts.frame.End();
}

void OnProcess(void* data) {
    auto& parts = *static_cast<CPipeWireStream::Parts*>(data);
    // Damage is told against the buffer before, so every buffer is laid in, in order.
    while (pw_buffer* buffer = pw_stream_dequeue_buffer(parts.stream)) {
        parts.OnBuffer(*buffer->buffer);
        // Each buffer has to go back, or the stream would soon have none left to fill. After this
        // the compositor may write into it again, so nothing may still read from it.
        pw_stream_queue_buffer(parts.stream, buffer);
    }
}

// The listeners keep pointers to these tables, so they must live as long as any stream. Events
// without a function here are not reported.
const pw_core_events kCoreEvents = {.version = PW_VERSION_CORE_EVENTS, .error = OnCoreError};
const pw_registry_events kRegistryEvents = {.version = PW_VERSION_REGISTRY_EVENTS,
                                            .global_remove = OnGlobalRemoved};
const pw_stream_events kStreamEvents = {.version = PW_VERSION_STREAM_EVENTS,
                                        .state_changed = OnStateChanged,
                                        .param_changed = OnParamChanged,
                                        .process = OnProcess};

}  // namespace

CPipeWireStream::Parts::~Parts() {
    // The loop's thread may be in the middle of a callback, so the stream, the registry and the
    // core are taken down under its lock. The stream and the registry go before the core that they
    // were made from.
    if (loop) pw_thread_loop_lock(loop);
    if (stream) pw_stream_destroy(stream);
    if (registry) {
        // The hook lives in Parts and is unlinked first, so that the end of the proxy can no
        // longer call into it.
        spa_hook_remove(&registryListener);
        pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry));
    }
    if (core) {
        spa_hook_remove(&coreListener);
        pw_core_disconnect(core);
    }
    if (loop) {
        // The stop waits for the loop's thread to finish, and that thread may need the lock to do
        // so: stopping while holding it would hang.
        pw_thread_loop_unlock(loop);
        pw_thread_loop_stop(loop);
    }
    // The context runs on the loop, so it goes once the thread has ended but before the loop
    // itself.
    if (context) pw_context_destroy(context);
    if (loop) pw_thread_loop_destroy(loop);
}

// Any size, the formats of 32 bits that compositors send, and up to four frames for each that the recording
// takes. A compositor held to the recording's rate sends its frames at a phase of its own, so that the
// latest one, which a tick takes, may be up to a frame old: the picture then comes that much after its sound.
const spa_pod* CPipeWireStream::Parts::FormatsWanted(spa_pod_builder& builder) const {
    const spa_rectangle usual{1920, 1080};
    const spa_rectangle smallest{1, 1};
    const spa_rectangle largest{kLargestSide, kLargestSide};
    const spa_fraction anyRate{0, 1};
    const spa_fraction slowest{1, 1};
    // At 30 frames a second this is 4 * 30 = 120. It is both the preferred and the highest rate,
    // and a compositor may settle on anything down to 1.
    const spa_fraction wanted{static_cast<std::uint32_t>(kFramesForEachTaken * fps), 1};
    // The 9 counts the default and the eight choices after it, which is why BGRx stands twice. A
    // frame rate of 0/1 means a variable one, so that only the maximum rate bounds the stream.
    return static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
        SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
        SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(9, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRA,
                               SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA, SPA_VIDEO_FORMAT_xRGB,
                               SPA_VIDEO_FORMAT_ARGB, SPA_VIDEO_FORMAT_xBGR, SPA_VIDEO_FORMAT_ABGR),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&usual, &smallest, &largest),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&anyRate), SPA_FORMAT_VIDEO_maxFramerate,
        SPA_POD_CHOICE_RANGE_Fraction(&wanted, &slowest, &wanted)));
}

// Shared memory only, as a GPU's buffers would cost a copy back through it; and the damage and cursor
// that the compositor knows, which spare us comparing frames and drawing a pointer that we cannot see.
void CPipeWireStream::Parts::OnFormat(const spa_pod* format) {
    spa_video_info_raw info{};
    // A format that cannot be read or is not known leaves the order and size as they were. Before
    // the first good one the width is 0, and OnBuffer takes no picture.
    if (spa_format_video_raw_parse(format, &info) < 0) return;
    const std::optional<PixelOrder> known = OrderOf(info.format);
    if (!known) return;
    order = *known;
    width = static_cast<int>(info.size.width);
    height = static_cast<int>(info.size.height);

    // The builder lays the parameters into this array and the pointers below lead into it, so it
    // has to live until pw_stream_update_params has returned.
    std::uint8_t bytes[kParamBytes];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(bytes, sizeof(bytes));
    // One block for each buffer puts the whole picture into datas[0], the only one that OnBuffer
    // reads. Damage may have room for 1 to 16 regions. The cursor's room is a range as well, from
    // a single pixel to kLargestCursor with 64 x 64 preferred, so that compositors with different
    // needs can agree to it.
    const spa_pod* params[] = {
        static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
            SPA_POD_CHOICE_RANGE_Int(kUsualBuffers, kFewestBuffers, kMostBuffers), SPA_PARAM_BUFFERS_blocks,
            SPA_POD_Int(1), SPA_PARAM_BUFFERS_dataType,
            SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr)))),
        static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
            SPA_POD_Id(SPA_META_Header), SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header)))),
        static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
            SPA_POD_Id(SPA_META_VideoDamage), SPA_PARAM_META_size,
            SPA_POD_CHOICE_RANGE_Int(sizeof(spa_meta_region) * kMostDamage, sizeof(spa_meta_region),
                                     sizeof(spa_meta_region) * kMostDamage))),
        static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
            SPA_POD_Id(SPA_META_VideoCrop), SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_region)))),
        static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
            SPA_POD_Id(SPA_META_Cursor), SPA_PARAM_META_size,
            SPA_POD_CHOICE_RANGE_Int(CursorMetaSize(64), CursorMetaSize(1), CursorMetaSize(kLargestCursor)))),
    };
    pw_stream_update_params(stream, params, std::size(params));
}

void CPipeWireStream::Parts::OnBuffer(const spa_buffer& buffer) {
    // Comes before the checks, since a buffer without a picture can still move the cursor or
    // change its shape.
    TakeCursor(buffer);
    if (buffer.n_datas < 1 || width == 0) return;
    const spa_data& data = buffer.datas[0];
    // A buffer that moves only the cursor has no picture.
    if (!data.data || !data.chunk || data.chunk->size == 0 || (data.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED))
        return;
    // A stride of 0 is read as rows without gaps: 1920 pixels then take 7680 bytes.
    const std::ptrdiff_t stride =
        data.chunk->stride != 0 ? data.chunk->stride : static_cast<std::ptrdiff_t>(width) * 4;
    const Rect crop = CropOf(buffer, {0, 0, width, height});
    // The view spans the whole mapped block, as the chunk's offset counts from its start. The crop
    // moves the first pixel on: with a stride of 7680, a crop at left 10 and top 20 starts 20 *
    // 7680 + 10 * 4 = 153640 bytes after the chunk's offset.
    const StreamPicture picture{.bytes = ByteView(static_cast<const std::uint8_t*>(data.data), data.maxsize),
                                .offset = data.chunk->offset + static_cast<std::size_t>(crop.top * stride) +
                                          static_cast<std::size_t>(crop.left) * 4,
                                .stride = stride,
                                .width = crop.Width(),
                                .height = crop.Height(),
                                .order = order};
    TakeDamage(buffer);
    // Damage is told in the buffer's pixels, while the picture begins at the crop's corner. With
    // the crop at (100, 50), a box at (110, 70) moves to (10, 20).
    for (Rect& box : damage) box = box.Moved(-crop.left, -crop.top);
    frame.Lay(picture, damage);
}

// No damage, or none that we can read, stands for the whole picture.
void CPipeWireStream::Parts::TakeDamage(const spa_buffer& buffer) {
    damage.clear();
    const ByteView block = MetaBytes(spa_buffer_find_meta(&buffer, SPA_META_VideoDamage));
    // Takes whole regions only: they have 16 bytes each, so a block of 40 bytes gives two and the
    // last 8 are left alone.
    for (std::size_t at = 0; at + sizeof(spa_meta_region) <= block.size(); at += sizeof(spa_meta_region)) {
        spa_meta_region region{};
        // Copied out, since nothing here vouches for the alignment of the block.
        std::memcpy(&region, block.data() + at, sizeof(region));
        // The block has a fixed room, and a region without area marks the end of those in use.
        if (region.region.size.width == 0 || region.region.size.height == 0) break;
        const int left = region.region.position.x;
        const int top = region.region.position.y;
        damage.push_back({left, top, left + static_cast<int>(region.region.size.width),
                          top + static_cast<int>(region.region.size.height)});
    }
}

void CPipeWireStream::Parts::TakeCursor(const spa_buffer& buffer) {
    const spa_meta* meta = spa_buffer_find_meta(&buffer, SPA_META_Cursor);
    // Without cursor metadata, or with a block cut short, the frame keeps the cursor that it had.
    if (!meta) return;
    // The cursor's bitmap is held to the same pixel formats as the pictures.
    std::optional<CursorMeta> cursor = ReadCursorMeta(MetaBytes(meta), OrderOf);
    if (!cursor) return;
    if (cursor->shape) {
        // Below any serial that X11 hands out is no matter: a source's serials only differ among themselves.
        cursor->shape->serial = ++cursorShapes + 1;
        frame.SetCursorShape(std::move(*cursor->shape));
    }
    frame.SetCursor(cursor->visible, cursor->position);
}

CPipeWireStream::CPipeWireStream(std::unique_ptr<Parts> parts) : m_parts(std::move(parts)) {}

// Stands here because deleting Parts needs its full definition, which the header does not have.
CPipeWireStream::~CPipeWireStream() = default;

std::unique_ptr<CPipeWireStream> CPipeWireStream::Connect(CFileDescriptor remote, std::uint32_t node, int fps,
                                                          CStreamFrame& frame) {
    static std::once_flag initialised;
    // Once for the whole process, however many streams are made and on whichever threads.
    std::call_once(initialised, [] { pw_init(nullptr, nullptr); });
    // Parts has no constructor, so these arguments go to its first two members in order: frame and
    // fps have to stay in front.
    auto parts = std::make_unique<Parts>(frame, fps);
    parts->node = node;
    parts->loop = pw_thread_loop_new("Orvex screen", nullptr);
    if (!parts->loop) return nullptr;
    parts->context = pw_context_new(pw_thread_loop_get_loop(parts->loop), nullptr, 0);
    // The thread runs from here on, so whatever follows is done under the loop's lock. A return
    // before that leaves the cleaning up to the destructor of Parts.
    if (!parts->context || pw_thread_loop_start(parts->loop) < 0) return nullptr;

    pw_thread_loop_lock(parts->loop);
    // A lambda, so that each failure inside still passes the one unlock below. The destructor of
    // Parts would otherwise wait for a thread that is shut out.
    const bool connected = [&] {
        // PipeWire takes the descriptor over and closes it, on failure as well, hence the release.
        // In the returns above, `remote` still owns it.
        parts->core = pw_context_connect_fd(parts->context, remote.Release(), nullptr, 0);
        if (!parts->core) return false;
        pw_core_add_listener(parts->core, &parts->coreListener, &kCoreEvents, parts.get());
        parts->registry = pw_core_get_registry(parts->core, PW_VERSION_REGISTRY, 0);
        if (!parts->registry) return false;
        pw_registry_add_listener(parts->registry, &parts->registryListener, &kRegistryEvents, parts.get());
        parts->stream = pw_stream_new(parts->core, "Orvex",
                                      pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                                        "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
        if (!parts->stream) return false;
        pw_stream_add_listener(parts->stream, &parts->streamListener, &kStreamEvents, parts.get());
        std::uint8_t bytes[kParamBytes];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(bytes, sizeof(bytes));
        const spa_pod* params[] = {parts->FormatsWanted(builder)};
        // Mapping the buffers is what gives OnBuffer a data pointer for a MemFd. Success only
        // means that connecting has begun: the format, the buffers and later errors come through
        // the callbacks.
        return pw_stream_connect(
                   parts->stream, PW_DIRECTION_INPUT, node,
                   static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS),
                   params, 1) >= 0;
    }();
    pw_thread_loop_unlock(parts->loop);
    if (!connected) return nullptr;
    return std::unique_ptr<CPipeWireStream>(new CPipeWireStream(std::move(parts)));
}
