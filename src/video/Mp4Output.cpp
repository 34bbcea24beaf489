// Mp4Output: the hidden file is created exclusively first, and the video
// takes its own name at the end, which fails rather than replace a file
// that is there; the muxer opens what this object made.
// RGB rows are read bottom-up through a negative stride, so no frame is
// copied just to turn it over.
#include "video/Mp4Output.h"

#include "platform/HiddenFile.h"
#include "video/Soundtrack.h"
#include "video/SphericalXml.h"
#include "video/VideoFile.h"
#include "video/VideoLibraries.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Flight
{

namespace
{
// The quantiser of every frame, whatever came before it: a constant rate
// factor would lean on the frames before. At 18 a flight at 1280x720 keeps
// 53 dB against the source (a rate factor of 18 gave 55 dB in half again
// the bytes): past what an eye tells apart.
const char* const quantiser = "18";
// HEVC keeps as much at a quantiser a few steps higher.
const char* const hevcQuantiser = "22";
// Encoder threads, fixed: the bitstream depends on their number, and a
// piece must come out the same on any machine.
const int encoderThreads = 2;
// The largest frame that has a second one to be drawn into while the lane
// converts it. A larger frame is drawn into again once converted, and the
// encoder's picture and its own frames are beside it (7680x3840: 84 MiB
// saved for a wait of a tenth of the frame's time).
const std::size_t secondFrameBytes = std::size_t{64} << 20;

// The encoder and its pixels for each codec: H.264 and HEVC as players
// take them, 8 bits and 4:2:0; ProRes at its 10 bits, 4:2:2 or 4:4:4.
struct Encoder
{
    VideoCodec::Kind kind;
    const char* library; // null: the library's own choice for the codec
    AVCodecID id;
    AVPixelFormat pixels;
};

const Encoder encoders[] = {
    {VideoCodec::Kind::H264, nullptr, AV_CODEC_ID_H264, AV_PIX_FMT_YUV420P},
    {VideoCodec::Kind::Hevc, "libx265", AV_CODEC_ID_HEVC, AV_PIX_FMT_YUV420P},
    {VideoCodec::Kind::ProRes, "prores_ks", AV_CODEC_ID_PRORES, AV_PIX_FMT_YUV422P10},
    {VideoCodec::Kind::ProRes4444, "prores_ks", AV_CODEC_ID_PRORES, AV_PIX_FMT_YUV444P10},
};

const Encoder& encoderOf(const VideoCodec& codec)
{
    for (const Encoder& row : encoders)
        if (row.kind == codec.kind())
            return row;
    return encoders[0];
}
} // namespace

Mp4Output::Mp4Output(const std::string& path, int widthValue, int heightValue, int fpsValue,
                     const VideoCodec& codecValue)
    : filePath(path), hidden(path), width(widthValue), height(heightValue), fps(fpsValue),
      kind(codecValue), quickTime(VideoFile::isQuickTime(path))
{
}

void Mp4Output::addSoundtrack(const std::string& path)
{
    sound = std::make_unique<Soundtrack>(path);
}

void Mp4Output::asPiece(const RenderStamp& given)
{
    piece = true;
    stamp = given;
}

// Never finished is half-made.
Mp4Output::~Mp4Output()
{
    discard();
}

bool Mp4Output::failed(const std::string& what, int code, std::string& error) const
{
    error = filePath + ": " + what + (code < 0 && av != nullptr ? ": " + av->text(code) : "");
    return false;
}

namespace
{
bool encoderTakes(const VideoLibraries& av, int width, int height)
{
    // The library's own check, without its line on the terminal.
    const int level = av.av_log_get_level();
    av.av_log_set_level(AV_LOG_QUIET);
    const bool fits = av.av_image_check_size(static_cast<unsigned int>(width),
                                             static_cast<unsigned int>(height), 0, nullptr) == 0;
    av.av_log_set_level(level);
    return fits;
}
} // namespace

std::string Mp4Output::sizeProblem(int width, int height)
{
    const int w = videoSide(width);
    const int h = videoSide(height);
    if (w < 2 || h < 2)
        return "an MP4 video needs at least 2 x 2 pixels";
    std::string error;
    const VideoLibraries* const av = VideoLibraries::open(error);
    if (av == nullptr)
        return error;
    if (encoderTakes(*av, w, h))
        return "";
    // The tallest picture of this width it takes, to name the limit.
    int low = 0;
    int high = h;
    while (high - low > 2)
    {
        const int middle = videoSide((low + high) / 2);
        (encoderTakes(*av, w, middle) ? low : high) = middle;
    }
    return std::to_string(width) + "x" + std::to_string(height) +
           " is too big for the H.264 encoder, which takes (width + 128) x (height + 128) below " +
           std::to_string(INT32_MAX / 8) + " pixels" +
           (low >= 2 ? ": at this width at most " + std::to_string(w) + "x" + std::to_string(low)
                     : std::string());
}

bool Mp4Output::open(std::string& error)
{
    av = VideoLibraries::open(error);
    if (av == nullptr)
    {
        error = filePath + ": " + error;
        return false;
    }
    const std::string tooBig = sizeProblem(width, height);
    if (!tooBig.empty())
    {
        error = filePath + ": " + tooBig;
        return false;
    }
    struct stat status = {};
    if (::lstat(filePath.c_str(), &status) == 0)
    {
        error = filePath + ": already exists";
        return false;
    }
    if (piece)
    {
        // One name for a piece's unfinished bytes, so a task run again
        // takes over what a stopped run of it left; the lock keeps a run
        // that is still going (a requeued task, shards started again before
        // the killed ones ended) from being cut short by the next.
        partPath = unfinishedName(filePath);
        pieceLock = ::open(partPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (pieceLock < 0)
        {
            error = partPath + ": " + std::strerror(errno);
            return false;
        }
        if (::flock(pieceLock, LOCK_EX | LOCK_NB) != 0)
        {
            error = partPath + ": " +
                    (errno == EWOULDBLOCK ? std::string("another run is writing this piece")
                                          : std::string(std::strerror(errno)));
            ::close(pieceLock);
            pieceLock = -1;
            return false;
        }
        // The piece may have been finished by another run in the meantime.
        const bool finished = ::lstat(filePath.c_str(), &status) == 0;
        if (finished || ::ftruncate(pieceLock, 0) != 0)
        {
            error = filePath + ": " + (finished ? std::string("already exists")
                                                : std::string(std::strerror(errno)));
            ::unlink(partPath.c_str());
            ::close(pieceLock);
            pieceLock = -1;
            return false;
        }
    }
    else
    {
        const int fd = hidden.create(error);
        if (fd < 0)
            return false;
        ::close(fd);
        partPath = hidden.hiddenPath();
    }
    created = true;
    if (!setUp(error))
    {
        discard();
        return false;
    }
    return true;
}

bool Mp4Output::setUp(std::string& error)
{
    // The encoder's own chatter (its settings, its statistics) stays off
    // the terminal; errors still come through.
    av->av_log_set_level(AV_LOG_ERROR);
    int code = av->avformat_alloc_output_context2(&format, nullptr, quickTime ? "mov" : "mp4",
                                                  partPath.c_str());
    if (code < 0 || format == nullptr)
        return failed(quickTime ? "no MOV muxer" : "no MP4 muxer", code, error);
    const Encoder& encoder = encoderOf(kind);
    const AVCodec* found = encoder.library != nullptr
                               ? av->avcodec_find_encoder_by_name(encoder.library)
                               : av->avcodec_find_encoder(encoder.id);
    if (found == nullptr)
        return failed("no " + kind.name() + " encoder in libavcodec" +
                          (encoder.library != nullptr ? std::string(" (") + encoder.library + ")"
                                                      : std::string()),
                      0, error);
    stream = av->avformat_new_stream(format, nullptr);
    codec = av->avcodec_alloc_context3(found);
    picture = av->av_frame_alloc();
    packet = av->av_packet_alloc();
    if (stream == nullptr || codec == nullptr || picture == nullptr || packet == nullptr)
        return failed("out of memory", AVERROR(ENOMEM), error);

    codec->width = videoSide(width);
    codec->height = videoSide(height);
    codec->time_base = AVRational{1, fps};
    codec->framerate = AVRational{fps, 1};
    codec->pix_fmt = encoder.pixels;
    // HD's colours, and said so, so a player shows them as drawn.
    codec->color_primaries = AVCOL_PRI_BT709;
    codec->color_trc = AVCOL_TRC_BT709;
    codec->colorspace = AVCOL_SPC_BT709;
    codec->color_range = AVCOL_RANGE_MPEG;
    // A key frame every two seconds, so a player can seek; placed by
    // addFrame on the whole video's grid, never by the encoder's own
    // choice of a scene cut.
    codec->gop_size = static_cast<int>(keyInterval(fps));
    codec->keyint_min = codec->gop_size;
    codec->thread_count = encoderThreads;
    if (kind.kind() == VideoCodec::Kind::H264)
    {
        av->av_opt_set(codec->priv_data, "preset", "veryfast", 0);
        av->av_opt_set(codec->priv_data, "qp", quantiser, 0);
        av->av_opt_set(codec->priv_data, "forced-idr", "1", 0);
        // With a fixed quantiser and a fixed pattern of frame types
        // nothing looks ahead: frames held for it would change no picture
        // and take two frames' memory and more (80 MiB at 3840x2160).
        av->av_opt_set(codec->priv_data, "x264-params",
                       "scenecut=0:b-adapt=0:open-gop=0:rc-lookahead=0:sync-lookahead=0", 0);
    }
    else if (kind.kind() == VideoCodec::Kind::Hevc)
    {
        av->av_opt_set(codec->priv_data, "preset", "veryfast", 0);
        av->av_opt_set(codec->priv_data, "qp", hevcQuantiser, 0);
        av->av_opt_set(codec->priv_data, "forced-idr", "1", 0);
        // One frame thread and a pool of the fixed size, so the bitstream
        // is the same on any machine; the library's notes stay quiet.
        av->av_opt_set(codec->priv_data, "x265-params",
                       "scenecut=0:b-adapt=0:open-gop=0:frame-threads=1:pools=2:log-level=error",
                       0);
    }
    else
    {
        av->av_opt_set(codec->priv_data, "profile",
                       kind.kind() == VideoCodec::Kind::ProRes ? "hq" : "4444", 0);
        // What the editors that read ProRes expect of who wrote it.
        av->av_opt_set(codec->priv_data, "vendor", "apl0", 0);
    }
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((code = av->avcodec_open2(codec, found, nullptr)) < 0)
        return failed("cannot start the " + kind.name() + " encoder", code, error);
    if ((code = av->avcodec_parameters_from_context(stream->codecpar, codec)) < 0)
        return failed("cannot describe the video", code, error);
    // Players on Apple's systems and in browsers take HEVC in an MP4 only
    // under this name, its parameter sets in the header.
    if (kind.kind() == VideoCodec::Kind::Hevc)
        stream->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
    stream->time_base = codec->time_base;
    stream->avg_frame_rate = codec->framerate;
    if (equirectangular)
    {
        // The MP4 muxer writes the spherical-video boxes that video sites
        // and players read only when asked for what the standard leaves
        // to the vendors.
        std::size_t size = 0;
        AVSphericalMapping* mapping = av->av_spherical_alloc(&size);
        if (mapping == nullptr)
            return failed("out of memory", AVERROR(ENOMEM), error);
        mapping->projection = AV_SPHERICAL_EQUIRECTANGULAR;
        if ((code = av->av_stream_add_side_data(
                 stream, AV_PKT_DATA_SPHERICAL, reinterpret_cast<std::uint8_t*>(mapping), size)) < 0)
        {
            av->av_free(mapping);
            return failed("cannot mark the video as 360°", code, error);
        }
        // And which eye is where, or that there is one (st3d).
        AVStereo3D* eyes = av->av_stereo3d_alloc();
        if (eyes == nullptr)
            return failed("out of memory", AVERROR(ENOMEM), error);
        eyes->type = topBottom ? AV_STEREO3D_TOPBOTTOM : AV_STEREO3D_2D;
        if ((code = av->av_stream_add_side_data(stream, AV_PKT_DATA_STEREO3D,
                                                reinterpret_cast<std::uint8_t*>(eyes),
                                                sizeof(AVStereo3D))) < 0)
        {
            av->av_free(eyes);
            return failed("cannot mark the video's eyes", code, error);
        }
        format->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
    }

    picture->format = codec->pix_fmt;
    picture->width = codec->width;
    picture->height = codec->height;
    // ProRes tags each frame with the colours it is handed.
    picture->color_primaries = codec->color_primaries;
    picture->color_trc = codec->color_trc;
    picture->colorspace = codec->colorspace;
    picture->color_range = codec->color_range;
    if ((code = av->av_frame_get_buffer(picture, 0)) < 0)
        return failed("out of memory", code, error);
    converter = av->sws_getContext(codec->width, codec->height, AV_PIX_FMT_RGB24, codec->width,
                                   codec->height, encoder.pixels,
                                   SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (converter == nullptr)
        return failed("no RGB to YUV conversion", 0, error);
    // Full-range RGB into BT.709's matrix and video range, as tagged.
    const int* const bt709 = av->sws_getCoefficients(SWS_CS_ITU709);
    av->sws_setColorspaceDetails(converter, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);

    if (sound != nullptr && !piece && !sound->addTo(format, error))
        return false;
    if (piece)
        av->av_dict_set(&format->metadata, "comment", stamp.text().c_str(), 0);
    if ((code = av->avio_open(&format->pb, partPath.c_str(), AVIO_FLAG_WRITE)) < 0)
        return failed("cannot open", code, error);
    // A whole video's index goes before its pictures once they are all
    // written; a piece is read only by the join, which does the same.
    AVDictionary* muxing = nullptr;
    if (!piece)
        av->av_dict_set(&muxing, "movflags", "+faststart", 0);
    code = av->avformat_write_header(format, &muxing);
    av->av_dict_free(&muxing);
    if (code < 0)
        return failed("cannot write", code, error);
    headerWritten = true;
    const std::size_t frameBytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    lane = std::make_unique<FrameLanes>(1, frameBytes <= secondFrameBytes ? 2 : 1, frameBytes);
    return true;
}

unsigned char* Mp4Output::frameToFill()
{
    return lane != nullptr ? lane->frame() : nullptr;
}

bool Mp4Output::addFrame(const unsigned char* rgb, std::string& error)
{
    if (lane == nullptr)
        return failed("not open", 0, error);
    return lane->hand(rgb,
                      [this](const unsigned char* pixels, std::string& failure) {
                          return encodeFrame(pixels, failure);
                      },
                      error);
}

bool Mp4Output::encodeFrame(const unsigned char* rgb, std::string& error)
{
    int code = av->av_frame_make_writable(picture);
    if (code < 0)
        return failed("out of memory", code, error);
    const int rowBytes = 3 * width;
    // The top row is the last one OpenGL wrote; walking up the buffer
    // turns the picture right way up.
    const std::uint8_t* const source[1] = {rgb + static_cast<std::size_t>(height - 1) *
                                                     static_cast<std::size_t>(rowBytes)};
    const int sourceStride[1] = {-rowBytes};
    av->sws_scale(converter, source, sourceStride, 0, codec->height, picture->data,
                  picture->linesize);
    lane->letGo(rgb);
    const std::size_t index = (piece ? stamp.first - 1 : 0) + static_cast<std::size_t>(nextPts);
    picture->pict_type = nextPts == 0 || index % keyInterval(fps) == 0 ? AV_PICTURE_TYPE_I
                                                                        : AV_PICTURE_TYPE_NONE;
    picture->pts = nextPts++;
    if (!encode(picture, error))
        return false;
    // The sound as far as the pictures so far, so the two lie together.
    return sound == nullptr || piece ||
           sound->writeUntil(static_cast<double>(nextPts) / fps, error);
}

bool Mp4Output::encode(const AVFrame* frame, std::string& error)
{
    int code = av->avcodec_send_frame(codec, frame);
    if (code < 0)
        return failed("cannot encode", code, error);
    for (;;)
    {
        code = av->avcodec_receive_packet(codec, packet);
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
            return true;
        if (code < 0)
            return failed("cannot encode", code, error);
        // Every frame lasts 1/fps, the last one too, so the video is as
        // long as its frames say.
        if (packet->duration == 0)
            packet->duration = 1;
        av->av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        code = av->av_interleaved_write_frame(format, packet);
        if (code < 0)
            return failed("cannot write", code, error);
        if (format->pb->error < 0)
            return failed("cannot write", format->pb->error, error);
    }
}

bool Mp4Output::finish(std::string& error)
{
    if (!headerWritten)
        return failed("nothing to finish", 0, error);
    if (!lane->drain(error) || !encode(nullptr, error))
        return false;
    if (sound != nullptr && !piece && !sound->finish(static_cast<double>(nextPts) / fps, error))
        return false;
    int code = av->av_write_trailer(format);
    if (code < 0)
        return failed("cannot write", code, error);
    av->avio_flush(format->pb);
    if (format->pb->error < 0)
        return failed("cannot write", format->pb->error, error);
    code = av->avio_closep(&format->pb);
    if (code < 0)
        return failed("cannot write", code, error);
    // A piece's join adds it to the whole video.
    if (equirectangular && !piece && !SphericalXml::addTo(partPath, topBottom, error))
        return false;
    // Exclusive: a file that came meanwhile under the name is kept.
    if (piece ? !HiddenFile::moveWithoutReplacing(partPath, filePath, error)
              : !hidden.place(error))
        return false;
    if (pieceLock >= 0)
        ::close(pieceLock);
    pieceLock = -1;
    headerWritten = false;
    created = false; // finished: the file is the user's now
    release();
    return true;
}

bool Mp4Output::finishEarly(std::string& error)
{
    if (!piece)
        return finish(error);
    // Short of its frames a piece would leave a gap in the video; the
    // task's next run makes it whole.
    discard();
    return true;
}

void Mp4Output::discard()
{
    release();
    if (created && piece)
        ::unlink(partPath.c_str()); // ours: the lock is held
    else if (created)
        hidden.remove();
    created = false;
    if (pieceLock >= 0)
        ::close(pieceLock);
    pieceLock = -1;
}

void Mp4Output::release()
{
    if (av == nullptr)
        return; // nothing was made
    // No frame is encoded while the encoder goes.
    lane.reset();
    if (format != nullptr && format->pb != nullptr)
        av->avio_closep(&format->pb);
    av->avformat_free_context(format);
    format = nullptr;
    stream = nullptr;
    av->avcodec_free_context(&codec);
    av->av_frame_free(&picture);
    av->av_packet_free(&packet);
    av->sws_freeContext(converter);
    converter = nullptr;
    headerWritten = false;
}

} // namespace Flight
