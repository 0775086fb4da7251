// CKzs2Decoder as a GstVideoDecoder.
#include "codec/filter/Kzs2Element.h"

#include <gst/video/gstvideodecoder.h>

#include <fstream>

#include "codec/filter/AviHeader.h"
#include "codec/filter/CodecLibrary.h"
#include "codec/filter/Kzs2Decoder.h"
#include "shared/Handle.h"

namespace {

using Caps = Handle<GstCaps, gst_caps_unref>;
using Text = Handle<gchar, g_free>;

// The base has to come first, because GObject uses one address for the instance and for its parent
// part. GObject allocates the memory without running C++ constructors, so CreateInstance
// constructs the decoder in place and finalize destroys it.
struct Kzs2Element {
    GstVideoDecoder base;
    CKzs2Decoder decoder;
};

// Both are set once, when the element is registered.
std::filesystem::path g_codecFolder;
// Skip and finalize call the parent's own methods through this.
GstVideoDecoderClass* g_baseClass = nullptr;

CKzs2Decoder& DecoderOf(void* element) {
    return static_cast<Kzs2Element*>(element)->decoder;
}

/// The AVI demuxer passes on no size for a codec that it does not know, so the file itself is asked.
std::optional<BITMAPINFOHEADER> ReadInputFormat(GstVideoDecoder* element) {
    constexpr std::size_t kHeaderRoom = 64 * 1024;
    const Handle<GstQuery, gst_query_unref> query(gst_query_new_uri());
    // Stays null when upstream cannot tell its URI. The path is then null too, as it is for a URI
    // that names no local file, and the format is refused.
    gchar* answer = nullptr;
    if (gst_pad_peer_query(element->sinkpad, query.get())) gst_query_parse_uri(query.get(), &answer);
    const Text uri(answer);
    const Text path(uri ? g_filename_from_uri(uri.get(), nullptr, nullptr) : nullptr);
    if (!path) return std::nullopt;

    std::string start(kHeaderRoom, '\0');
    // A file shorter than the room makes read fail, yet gcount still tells how many bytes came: 0
    // when the file did not open. The resize cuts off the unused zeros.
    start.resize(std::ifstream(path.get(), std::ios::binary).read(start.data(), kHeaderRoom).gcount());
    return ReadAviVideoFormat(AsBytes(start));
}

/// Of our three formats, the one that the next element likes best.
GstVideoFormat ChooseOutputFormat(GstVideoDecoder* element) {
    const Caps ours(gst_pad_get_pad_template_caps(element->srcpad));
    const Caps theirs(gst_pad_peer_query_caps(element->srcpad, nullptr));
    // This mode keeps the order of the first argument, so the next element's preference decides:
    // if it lists BGR before BGRx, BGR is taken. With nothing linked, its caps are ANY and our own
    // order counts.
    Caps common(gst_caps_intersect_full(theirs.get(), ours.get(), GST_CAPS_INTERSECT_FIRST));
    // Empty caps have no structure from which a format could be read below.
    if (gst_caps_is_empty(common.get())) return GST_VIDEO_FORMAT_BGRx;
    // Fixating takes over the reference it is given and returns another, hence the release and
    // reset.
    common.reset(gst_caps_fixate(common.release()));
    return gst_video_format_from_string(
        gst_structure_get_string(gst_caps_get_structure(common.get(), 0), "format"));
}

// The order matters: CheckInputType stores the size and clears the depth, and SetOutputFormat then
// sizes the picture buffer from both. A false return refuses the stream.
gboolean SetMediaType(GstVideoDecoder* element, GstVideoCodecState* input) {
    const std::optional<BITMAPINFOHEADER> header = ReadInputFormat(element);
    if (!header || !DecoderOf(element).CheckInputType(*header)) return false;
    const GstVideoFormat format = ChooseOutputFormat(element);
    // The pixel stride is in bytes: BGRx has 4 and gives 32 bits, BGR 3 and 24, RGB15 2 and 16.
    if (!DecoderOf(element).SetOutputFormat(8 * gst_video_format_get_info(format)->pixel_stride[0]))
        return false;
    // The call returns a reference of our own, which is not needed here.
    gst_video_codec_state_unref(
        gst_video_decoder_set_output_state(element, format, header->biWidth, header->biHeight, input));
    return true;
}

bool Decode(GstVideoDecoder* element, GstBuffer* sample) {
    GstMapInfo bytes;
    if (!gst_buffer_map(sample, &bytes, GST_MAP_READ)) return false;
    const bool decoded = DecoderOf(element).Transform({bytes.data, bytes.size});
    // Only after Transform, which reads straight from the mapped memory.
    gst_buffer_unmap(sample, &bytes);
    return decoded;
}

/// After a seek, the samples from the key frame up to the place that was asked for.
bool IsPreroll(const GstVideoDecoder& element, const GstVideoCodecFrame& frame) {
    // A frame may lack a presentation time; its decoding time then stands in.
    const GstClockTime time = GST_CLOCK_TIME_IS_VALID(frame.pts) ? frame.pts : frame.dts;
    // A frame that ends exactly at the start is not shown: one at 2 s that lasts 0.5 s is preroll
    // for a start of 2.5 s, but not for 2.4 s. Without a time or a duration a frame never counts
    // as preroll.
    return GST_CLOCK_TIME_IS_VALID(time) && GST_CLOCK_TIME_IS_VALID(frame.duration) &&
           time + frame.duration <= element.input_segment.start;
}

// Gives up the frame on every path, by release or by finish, so the caller must not touch it
// afterwards.
GstFlowReturn Deliver(GstVideoDecoder* element, GstVideoCodecFrame* frame) {
    const GstFlowReturn allocated = gst_video_decoder_allocate_output_frame(element, frame);
    const Handle<GstVideoCodecState, gst_video_codec_state_unref> output(
        gst_video_decoder_get_output_state(element));
    GstVideoFrame picture;
    // The allocation is checked first, for without it there is no output buffer to map. If only
    // the mapping fails, the result is still GST_FLOW_OK: this picture is lost and the stream goes
    // on.
    if (allocated != GST_FLOW_OK ||
        !gst_video_frame_map(&picture, &output->info, frame->output_buffer, GST_MAP_WRITE)) {
        gst_video_decoder_release_frame(element, frame);
        return allocated;
    }
    const std::size_t stride = picture.info.stride[0];
    DecoderOf(element).CopyPicture(
        {static_cast<std::uint8_t*>(picture.data[0]), stride * picture.info.height}, stride);
    gst_video_frame_unmap(&picture);
    return gst_video_decoder_finish_frame(element, frame);
}

/// A sink that is told of the gap does not wait for the picture, so the sound plays on.
void Skip(GstVideoDecoder* element, GstVideoCodecFrame* frame) {
    // Both values are read before the drop, which gives up the frame.
    const GstClockTime time = GST_CLOCK_TIME_IS_VALID(frame->pts) ? frame->pts : frame->dts;
    const GstClockTime duration = frame->duration;
    gst_video_decoder_drop_frame(element, frame);
    // Handed to the parent's handler as if the gap had come from upstream. A gap event needs a
    // valid time, so a frame without one is dropped silently.
    if (GST_CLOCK_TIME_IS_VALID(time)) g_baseClass->sink_event(element, gst_event_new_gap(time, duration));
}

GstFlowReturn HandleFrame(GstVideoDecoder* element, GstVideoCodecFrame* frame) {
    // Decoding comes before the choice of what to do with the frame, since even a preroll sample
    // changes the codec's state for the samples after it.
    const bool decoded = Decode(element, frame->input_buffer);
    if (IsPreroll(*element, *frame))
        gst_video_decoder_release_frame(element, frame);
    else if (decoded)
        return Deliver(element, frame);
    else
        Skip(element, frame);
    return GST_FLOW_OK;
}

// The template takes its own reference to the caps, so the caller's handle may free its one.
// GstVideoDecoder looks its templates up by the names "sink" and "src".
void AddPad(GstElementClass* type, const char* name, GstPadDirection direction, const Caps& caps) {
    gst_element_class_add_pad_template(type,
                                       gst_pad_template_new(name, direction, GST_PAD_ALWAYS, caps.get()));
}

void InitClass(gpointer type, gpointer /*data*/) {
    g_baseClass = GST_VIDEO_DECODER_CLASS(g_type_class_peek_parent(type));
    G_OBJECT_CLASS(type)->finalize = [](GObject* element) {
        // Our member is destroyed while the instance still exists, which also closes the codec;
        // the parent finalizes the rest.
        std::destroy_at(&DecoderOf(element));
        G_OBJECT_CLASS(g_baseClass)->finalize(element);
    };

    GstElementClass* element = GST_ELEMENT_CLASS(type);
    gst_element_class_set_static_metadata(element, "KZ Screeen Decoder", "Codec/Decoder/Video",
                                          "Decodes the KZS2 video of Orvex recordings", "Orvex");
    AddPad(element, "sink", GST_PAD_SINK,
           Caps(gst_caps_new_simple("video/x-avi-unknown", "fourcc", G_TYPE_INT, FourCc("KZS2"), nullptr)));
    AddPad(element, "src", GST_PAD_SRC,
           Caps(gst_caps_from_string(GST_VIDEO_CAPS_MAKE("{ BGRx, BGR, RGB15 }"))));

    GstVideoDecoderClass* decoder = GST_VIDEO_DECODER_CLASS(type);
    decoder->set_format = SetMediaType;
    decoder->handle_frame = HandleFrame;
    // The decoder itself survives a stop: a later Transform opens a new instance.
    decoder->stop = [](GstVideoDecoder* self) -> gboolean {
        DecoderOf(self).CloseCodec();
        return true;
    };
}

void CreateInstance(GTypeInstance* element, gpointer /*type*/) {
    // If the library did not load, the entry is null. Every Transform then fails, and frames past
    // the preroll become gaps.
    std::construct_at(&DecoderOf(element), LoadCodecLibrary(g_codecFolder).entry);
    // Makes the base class refuse data that comes before a format. Without a format there is no
    // depth, and the codec could not be opened.
    gst_video_decoder_set_needs_format(GST_VIDEO_DECODER(element), true);
}

}  // namespace

bool RegisterKzs2Element(GstPlugin* plugin, const std::filesystem::path& codecFolder) {
    // Set before the type is registered, because CreateInstance reads it.
    g_codecFolder = codecFolder;
    // A type name can be registered only once in a process, so later calls reuse this type.
    static const GType type =
        g_type_register_static_simple(GST_TYPE_VIDEO_DECODER, "CKzs2Decoder", sizeof(GstVideoDecoderClass),
                                      InitClass, sizeof(Kzs2Element), CreateInstance, GTypeFlags());
    return gst_element_register(plugin, "kzs2dec", GST_RANK_PRIMARY, type);
}
