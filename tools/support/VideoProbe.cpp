// VideoProbe: a demuxer, a decoder and a converter to RGB, fed packet by
// packet and drained at the end of the file.
#include "VideoProbe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <png.h>

#include <cstdlib>

// Decodes a file's video stream into tightly packed RGB pictures, reads PNG files into the same
// layout, and measures how far two such pictures differ. The demuxer and decoder are set up by
// open, which has to succeed before next can deliver frames. From then on next feeds packets in
// and receive takes frames out, converting each one. The pointers held here start null, so the
// destructor can release whatever an open that stopped halfway had built.
struct VideoProbe::State
{
    AVFormatContext* format = nullptr;
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* converter = nullptr;
    int stream = -1;
    // Set once the decoder has been told that no more packets follow; from then on a receive
    // without a frame means the end.
    bool draining = false;
};

VideoProbe::~VideoProbe()
{
    if (state == nullptr)
        return;
    // Each of these release calls accepts a null pointer, so no member needs its own test.
    sws_freeContext(state->converter);
    av_frame_free(&state->frame);
    av_packet_free(&state->packet);
    avcodec_free_context(&state->decoder);
    avformat_close_input(&state->format);
    delete state;
}

bool VideoProbe::open(const std::string& path)
{
    av_log_set_level(AV_LOG_ERROR);
    state = new State;
    if (avformat_open_input(&state->format, path.c_str(), nullptr, nullptr) < 0)
    {
        fault = "cannot open " + path;
        return false;
    }
    if (avformat_find_stream_info(state->format, nullptr) < 0)
    {
        fault = "no stream information";
        return false;
    }
    const AVCodec* decoderKind = nullptr;
    state->stream = av_find_best_stream(state->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoderKind, 0);
    if (state->stream < 0 || decoderKind == nullptr)
    {
        fault = "no video stream";
        return false;
    }
    codec = decoderKind->name;
    state->decoder = avcodec_alloc_context3(decoderKind);
    // Copies the container's stream parameters, such as the picture size and the codec's setup
    // data, which the decoder may need before avcodec_open2.
    avcodec_parameters_to_context(state->decoder,
                                  state->format->streams[state->stream]->codecpar);
    if (avcodec_open2(state->decoder, decoderKind, nullptr) < 0)
    {
        fault = "cannot open the decoder";
        return false;
    }
    state->packet = av_packet_alloc();
    state->frame = av_frame_alloc();
    return true;
}

int VideoProbe::width() const
{
    return state != nullptr && state->decoder != nullptr ? state->decoder->width : 0;
}

int VideoProbe::height() const
{
    return state != nullptr && state->decoder != nullptr ? state->decoder->height : 0;
}

double VideoProbe::frameRate() const
{
    if (state == nullptr || state->stream < 0)
        return 0.0;
    // The rate is a fraction: 30000/1001 gives about 29.97.
    return av_q2d(state->format->streams[state->stream]->avg_frame_rate);
}

bool VideoProbe::receive(Picture& picture)
{
    // A negative result may mean that more input is needed, that the stream has ended or that
    // decoding failed; next tells these apart only by its draining flag.
    if (avcodec_receive_frame(state->decoder, state->frame) < 0)
        return false;
    const AVFrame* f = state->frame;
    // Returns the same converter while size and format stay the same, and makes a new one when a
    // frame changes them. Input and output sizes are equal, so only the pixel format changes.
    state->converter = sws_getCachedContext(state->converter, f->width, f->height,
                                            static_cast<AVPixelFormat>(f->format), f->width,
                                            f->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr,
                                            nullptr, nullptr);
    // The colours as the video is tagged, as a player shows them; untagged
    // is BT.601, the library's own default.
    const int matrix = f->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
    // Source range 1 means full-range samples, 0 the limited video range; the output is always
    // full range. Brightness 0 leaves levels alone, and contrast and saturation are 16.16 fixed
    // point, so 1 << 16 is a factor of 1.0.
    sws_setColorspaceDetails(state->converter, sws_getCoefficients(matrix),
                             f->color_range == AVCOL_RANGE_JPEG ? 1 : 0,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    picture.width = f->width;
    picture.height = f->height;
    picture.rgb.assign(static_cast<std::size_t>(f->width) * static_cast<std::size_t>(f->height) * 3,
                       0);
    std::uint8_t* const target[1] = {picture.rgb.data()};
    // Rows follow each other without padding: a 640 by 480 frame has 1920 bytes a row and 921600
    // in all, just what the assign above reserved.
    const int targetStride[1] = {3 * f->width};
    sws_scale(state->converter, f->data, f->linesize, 0, f->height, target, targetStride);
    return true;
}

bool VideoProbe::next(Picture& picture)
{
    if (state == nullptr || state->decoder == nullptr)
        return false;
    for (;;)
    {
        // Frames already waiting are taken before more input is sent, since one packet may yield
        // no frame, one or several.
        if (receive(picture))
            return true;
        if (state->draining)
            return false;
        const int read = av_read_frame(state->format, state->packet);
        if (read < 0)
        {
            state->draining = true;
            // A null packet starts the flush; the loop then goes on to collect the frames the
            // decoder was still holding back.
            avcodec_send_packet(state->decoder, nullptr);
            continue;
        }
        // Packets of other streams, such as sound, skip the send and are only released below. Each
        // packet read holds a reference that must be dropped on either path.
        if (state->packet->stream_index == state->stream &&
            avcodec_send_packet(state->decoder, state->packet) < 0)
        {
            fault = "a packet does not decode";
            av_packet_unref(state->packet);
            return false;
        }
        av_packet_unref(state->packet);
    }
}

int VideoProbe::countFrames(const std::string& path, std::string& error)
{
    VideoProbe probe;
    if (!probe.open(path))
    {
        error = probe.error();
        return -1;
    }
    Picture picture;
    int frames = 0;
    while (probe.next(picture))
        ++frames;
    // The loop ends the same way at the end of the file and on a fault, so only the error text
    // separates a full count from a broken one.
    if (!probe.error().empty())
    {
        error = probe.error();
        return -1;
    }
    return frames;
}

Picture readPngFile(const std::string& path)
{
    Picture picture;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return picture;
    image.format = PNG_FORMAT_RGB;
    // The size macro depends on the format, so that is set first; at three bytes a pixel, 4 by 2
    // pixels need 24 bytes.
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr))
        return {};
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    return picture;
}

double meanDifference(const Picture& a, const Picture& b)
{
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty())
        return 255.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i)
        sum += std::abs(static_cast<int>(a.rgb[i]) - static_cast<int>(b.rgb[i]));
    // Channels 10, 20, 30 against 13, 20, 24 differ by 3, 0 and 6, a mean of 3.0.
    return sum / static_cast<double>(a.rgb.size());
}

double shareDifferent(const Picture& a, const Picture& b, int tolerance)
{
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty())
        return 1.0;
    std::size_t different = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i)
        if (std::abs(static_cast<int>(a.rgb[i]) - static_cast<int>(b.rgb[i])) > tolerance)
            ++different;
    return static_cast<double>(different) / static_cast<double>(a.rgb.size());
}
