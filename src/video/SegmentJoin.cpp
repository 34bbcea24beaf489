// SegmentJoin: the pieces' headers tell what the checks compare (the
// stamp, the stream's parameters and its frame count); each piece is then
// decoded once to be sure it is whole, and the copy reads every packet.
#include "video/SegmentJoin.h"

#include "video/FrameRange.h"
#include "video/Mp4Output.h"
#include "video/VideoFile.h"
#include "video/Shard.h"
#include "video/Soundtrack.h"
#include "video/SphericalXml.h"

#include "platform/HiddenFile.h"
#include "video/VideoLibraries.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace Flight
{

namespace
{
// Joins the pieces of a split render into one MP4 by copying their encoded packets, with no
// decoding or encoding. findParts fills parts from the output's folder and has to succeed before
// run, which refuses an empty list. run has check compare the pieces and put them in frame order,
// claims the output's name, and then has write copy the packets with their time stamps shifted.
// Input holds each opened piece and closes it when it goes out of scope, so the early returns need
// no cleanup of their own for it.
std::string folderOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string nameOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "NNNN-of-MMMM", four digits each.
bool partNumbers(const std::string& tail, int& index, int& count)
{
    // Four digits, "-of-" and four digits make 12 characters. The exact length also refuses a name
    // with more after it, such as that of a piece still being written.
    if (tail.size() != 12 || tail.compare(4, 4, "-of-") != 0)
        return false;
    index = 0;
    count = 0;
    for (int i = 0; i < 4; ++i)
    {
        const char a = tail[static_cast<std::size_t>(i)];
        const char b = tail[static_cast<std::size_t>(8 + i)];
        if (a < '0' || a > '9' || b < '0' || b > '9')
            return false;
        index = index * 10 + (a - '0');
        count = count * 10 + (b - '0');
    }
    // "0002-of-0004" gives 2 and 4; "0000-of-0004" and "0005-of-0004" are refused.
    return index >= 1 && index <= count;
}

// An opened piece, closed on every way out.
class Input
{
public:
    explicit Input(const VideoLibraries& libraries) : av(libraries) {}
    ~Input() { av.avformat_close_input(&format); }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    bool open(const std::string& path, std::string& error)
    {
        // A FIFO or a device would block the open or never end.
        struct stat status = {};
        if (::stat(path.c_str(), &status) != 0)
        {
            error = path + ": " + std::strerror(errno);
            return false;
        }
        if (!S_ISREG(status.st_mode))
        {
            error = path + ": not a regular file";
            return false;
        }
        const int code = av.avformat_open_input(&format, path.c_str(), nullptr, nullptr);
        if (code < 0)
        {
            error = path + ": " + av.text(code);
            return false;
        }
        for (unsigned int i = 0; i < format->nb_streams; ++i)
            if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
                stream = format->streams[i];
        if (stream == nullptr)
        {
            error = path + ": no video in it";
            return false;
        }
        return true;
    }
    // The stamp the piece carries in its metadata.
    bool stamp(const std::string& path, RenderStamp& found, std::string& error) const
    {
        const AVDictionaryEntry* comment = av.av_dict_get(format->metadata, "comment", nullptr, 0);
        if (comment == nullptr || !RenderStamp::parse(comment->value, found))
        {
            error = path + ": not a piece of a render (no stamp of one)";
            return false;
        }
        return true;
    }
    const VideoLibraries& av;
    AVFormatContext* format = nullptr;
    AVStream* stream = nullptr;
};

bool sameEncoding(const AVCodecParameters* a, const AVCodecParameters* b)
{
    return a->codec_id == b->codec_id && a->width == b->width && a->height == b->height &&
           a->format == b->format && a->extradata_size == b->extradata_size &&
           (a->extradata_size == 0 ||
            std::memcmp(a->extradata, b->extradata, static_cast<std::size_t>(a->extradata_size)) ==
                0);
}
// Whether every packet of the piece decodes, without an error, into as
// many pictures as its stamp says: a piece cut short or written over in
// the middle is never taken as complete.
bool decodesWhole(const VideoLibraries& av, const std::string& path, std::size_t frames,
                  std::string& error)
{
    Input input(av);
    if (!input.open(path, error))
        return false;
    const AVCodec* decoder = av.avcodec_find_decoder(input.stream->codecpar->codec_id);
    AVCodecContext* context = decoder != nullptr ? av.avcodec_alloc_context3(decoder) : nullptr;
    AVPacket* packet = av.av_packet_alloc();
    AVFrame* picture = av.av_frame_alloc();
    bool whole = context != nullptr && packet != nullptr && picture != nullptr &&
                 av.avcodec_parameters_to_context(context, input.stream->codecpar) >= 0;
    if (whole)
    {
        context->err_recognition = AV_EF_EXPLODE;
        whole = av.avcodec_open2(context, decoder, nullptr) >= 0;
    }
    std::size_t pictures = 0;
    const auto receive = [&] {
        int code = 0;
        while ((code = av.avcodec_receive_frame(context, picture)) >= 0)
        {
            whole = whole && picture->decode_error_flags == 0 &&
                    (picture->flags & AV_FRAME_FLAG_CORRUPT) == 0;
            ++pictures;
        }
        whole = whole && (code == AVERROR(EAGAIN) || code == AVERROR_EOF);
    };
    int code = 0;
    while (whole && (code = av.av_read_frame(input.format, packet)) >= 0)
    {
        if (packet->stream_index == input.stream->index)
        {
            whole = av.avcodec_send_packet(context, packet) >= 0;
            if (whole)
                receive();
        }
        av.av_packet_unref(packet);
    }
    if (whole && code == AVERROR_EOF && av.avcodec_send_packet(context, nullptr) >= 0)
        receive();
    else
        whole = false;
    av.av_frame_free(&picture);
    av.av_packet_free(&packet);
    av.avcodec_free_context(&context);
    if (!whole || pictures != frames)
    {
        error = path + ": does not decode whole (" + std::to_string(pictures) + " of its " +
                std::to_string(frames) + " frames decoded" + (whole ? "" : ", then an error") +
                ")";
        return false;
    }
    return true;
}

} // namespace

SegmentJoin::SegmentJoin(const std::string& outputPath) : output(outputPath) {}

bool SegmentJoin::headerStamp(const std::string& path, RenderStamp& stamp, std::string& error)
{
    const VideoLibraries* const libraries = VideoLibraries::open(error);
    if (libraries == nullptr)
        return false;
    libraries->av_log_set_level(AV_LOG_QUIET);
    Input input(*libraries);
    return input.open(path, error) && input.stamp(path, stamp, error);
}

bool SegmentJoin::completePiece(const std::string& path, RenderStamp& stamp, std::string& error)
{
    const VideoLibraries* const libraries = VideoLibraries::open(error);
    if (libraries == nullptr)
    {
        error = path + ": " + error;
        return false;
    }
    const VideoLibraries& av = *libraries;
    // Every problem is told in this program's own line.
    av.av_log_set_level(AV_LOG_QUIET);
    Input input(av);
    return input.open(path, error) && input.stamp(path, stamp, error) &&
           decodesWhole(av, path, stamp.last - stamp.first + 1, error);
}

bool SegmentJoin::findParts(std::string& error)
{
    parts.clear();
    const std::string folder = folderOf(output);
    const std::string prefix = nameOf(output) + ".part-";
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr)
    {
        error = folder + ": " + std::strerror(errno);
        return false;
    }
    std::map<int, std::string> found;
    int count = 0;
    bool mixed = false;
    while (const dirent* entry = ::readdir(listing))
    {
        const std::string name = entry->d_name;
        int index = 0;
        int of = 0;
        if (name.compare(0, prefix.size(), prefix) != 0 ||
            !partNumbers(name.substr(prefix.size()), index, of))
            continue;
        mixed = mixed || (count != 0 && of != count);
        count = std::max(count, of);
        found[index] = folder + "/" + name;
    }
    ::closedir(listing);
    if (found.empty())
    {
        error = "no pieces of " + output + " (" + nameOf(Shard::partName(output, 1, 4)) +
                " and the like) in " + folder;
        return false;
    }
    if (mixed)
    {
        error = "the pieces of " + output + " are of different splits (not all '-of-" +
                std::to_string(count) + "')";
        return false;
    }
    // Shards past the video's pieces (a job array larger than the video)
    // had nothing to do and left no piece.
    RenderStamp stamp;
    std::string unread;
    const bool stamped = headerStamp(found.begin()->second, stamp, unread);
    for (int i = 1; i <= count; ++i)
    {
        FrameRange range;
        if (found.count(i) == 0 && stamped &&
            FrameRange::shard(i, count, stamp.total, Mp4Output::keyInterval(stamp.fps), range,
                              unread) &&
            range.empty())
            continue;
        if (found.count(i) == 0)
        {
            const std::string missing = Shard::partName(output, i, count);
            error = "missing piece " + missing +
                    (::access(Mp4Output::unfinishedName(missing).c_str(), F_OK) == 0
                         ? " (its task has not finished)"
                         : "");
            return false;
        }
        parts.push_back(found[i]);
    }
    return true;
}

bool SegmentJoin::check(const VideoLibraries& av, std::vector<Piece>& pieces,
                        std::string& error)
{
    if (parts.empty())
    {
        error = "no pieces to join into " + output;
        return false;
    }
    av.av_log_set_level(AV_LOG_QUIET);
    AVCodecParameters* first = av.avcodec_parameters_alloc();
    bool good = true;
    for (const std::string& path : parts)
    {
        if (stopNow())
        {
            error = output + ": stopped";
            good = false;
            break;
        }
        Input input(av);
        if (!input.open(path, error))
        {
            good = false;
            break;
        }
        Piece piece;
        piece.path = path;
        if (!input.stamp(path, piece.stamp, error))
        {
            good = false;
            break;
        }
        piece.packets = static_cast<std::size_t>(std::max<std::int64_t>(0, input.stream->nb_frames));
        if (piece.packets != piece.stamp.last - piece.stamp.first + 1)
        {
            error = path + ": holds " + std::to_string(piece.packets) + " frames, its stamp says " +
                    std::to_string(piece.stamp.last - piece.stamp.first + 1);
            good = false;
            break;
        }
        AVPacket* packet = av.av_packet_alloc();
        while (packet != nullptr && av.av_read_frame(input.format, packet) >= 0)
        {
            const bool video = packet->stream_index == input.stream->index;
            if (video && packet->dts != AV_NOPTS_VALUE && packet->dts < 0)
                piece.delay = av.av_rescale_q(-packet->dts, input.stream->time_base,
                                              AVRational{1, piece.stamp.fps});
            av.av_packet_unref(packet);
            if (video)
                break;
        }
        av.av_packet_free(&packet);
        if (pieces.empty())
            av.avcodec_parameters_copy(first, input.stream->codecpar);
        else if (!piece.stamp.sameRender(pieces.front().stamp))
        {
            error = path + " is from another render (" + piece.stamp.renderText() + ", not " +
                    pieces.front().stamp.renderText() + ")";
            good = false;
            break;
        }
        else if (!sameEncoding(first, input.stream->codecpar))
        {
            error = path + " was encoded otherwise than " + pieces.front().path;
            good = false;
            break;
        }
        if (!decodesWhole(av, path, piece.packets, error))
        {
            good = false;
            break;
        }
        pieces.push_back(piece);
    }
    av.avcodec_parameters_free(&first);
    if (!good)
        return false;

    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        return a.stamp.first < b.stamp.first;
    });
    std::size_t expected = 1;
    const Piece* before = nullptr;
    for (const Piece& piece : pieces)
    {
        if (piece.stamp.first > expected)
        {
            error = "frames " + std::to_string(expected) + "-" +
                    std::to_string(piece.stamp.first - 1) + " are in no piece (a gap before " +
                    piece.path + ")";
            return false;
        }
        if (piece.stamp.first < expected)
        {
            error = "frames " + std::to_string(piece.stamp.first) + "-" +
                    std::to_string(std::min(expected - 1, piece.stamp.last)) + " are in both " +
                    before->path + " and " + piece.path;
            return false;
        }
        expected = piece.stamp.last + 1;
        before = &piece;
    }
    if (expected <= pieces.front().stamp.total)
    {
        error = "frames " + std::to_string(expected) + "-" +
                std::to_string(pieces.front().stamp.total) + " are in no piece (a gap after " +
                before->path + ")";
        return false;
    }
    return true;
}

bool SegmentJoin::stopNow()
{
    wasStopped = wasStopped || (stopAsked && stopAsked());
    return wasStopped;
}

bool SegmentJoin::run(std::string& error)
{
    joined = 0;
    wasStopped = false;
    const VideoLibraries* const av = VideoLibraries::open(error);
    if (av == nullptr)
    {
        error = output + ": " + error;
        return false;
    }
    std::vector<Piece> pieces;
    if (!check(*av, pieces, error))
        return false;
    // Written under a hidden name and given the output's once whole, so a
    // join stopped half-way (a time limit's SIGTERM) leaves nothing that
    // looks like the video, nor anything in the way of the next join.
    struct stat status = {};
    if (::lstat(output.c_str(), &status) == 0)
    {
        error = output + ": already exists";
        return false;
    }
    HiddenFile hidden(output);
    const int fd = hidden.create(error);
    if (fd < 0)
        return false;
    ::close(fd);
    if (!write(*av, pieces, hidden.hiddenPath(), error) || !hidden.place(error))
    {
        joined = 0;
        return false;
    }
    return true;
}

bool SegmentJoin::write(const VideoLibraries& av, const std::vector<Piece>& pieces,
                        const std::string& path, std::string& error)
{
    av.av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* out = nullptr;
    AVPacket* packet = av.av_packet_alloc();
    const auto fail = [&](const std::string& what, int code) {
        error = output + ": " + what + (code < 0 ? ": " + av.text(code) : "");
        if (out != nullptr && out->pb != nullptr)
            av.avio_closep(&out->pb);
        av.avformat_free_context(out);
        av.av_packet_free(&packet);
        return false;
    };
    const bool quickTime = VideoFile::isQuickTime(output);
    int code = av.avformat_alloc_output_context2(&out, nullptr, quickTime ? "mov" : "mp4",
                                                 path.c_str());
    if (code < 0 || out == nullptr || packet == nullptr)
        return fail(quickTime ? "no MOV muxer" : "no MP4 muxer", code);
    AVStream* stream = av.avformat_new_stream(out, nullptr);
    if (stream == nullptr)
        return fail("out of memory", AVERROR(ENOMEM));
    const AVRational frameTime = {1, pieces.front().stamp.fps};
    bool spherical = false;
    bool topBottom = false;
    std::unique_ptr<Soundtrack> sound;
    if (!soundPath.empty())
        sound = std::make_unique<Soundtrack>(soundPath);
    // Decode time stamps run on with the longest delay of any piece; a
    // piece of less delay decodes that much earlier, its pictures shown
    // when they were.
    std::int64_t delay = 0;
    for (const Piece& piece : pieces)
        delay = std::max(delay, piece.delay);
    for (std::size_t p = 0; p < pieces.size(); ++p)
    {
        Input input(av);
        if (!input.open(pieces[p].path, error))
            return fail("cannot read " + pieces[p].path, 0);
        if (p == 0)
        {
            if ((code = av.avcodec_parameters_copy(stream->codecpar, input.stream->codecpar)) < 0)
                return fail("cannot describe the video", code);
            // H.264 takes the muxer's own name for it; HEVC keeps hvc1 and
            // ProRes its profile's name, which the muxer would not choose.
            if (stream->codecpar->codec_id == AV_CODEC_ID_H264)
                stream->codecpar->codec_tag = 0;
            // The 360° mapping and the eyes (sv3d, st3d) as the pieces say.
            for (const AVPacketSideDataType type : {AV_PKT_DATA_SPHERICAL, AV_PKT_DATA_STEREO3D})
            {
                std::size_t size = 0;
                const std::uint8_t* data = av.av_stream_get_side_data(input.stream, type, &size);
                std::uint8_t* copy =
                    data != nullptr ? av.av_stream_new_side_data(stream, type, size) : nullptr;
                if (data != nullptr && copy == nullptr)
                    return fail("out of memory", AVERROR(ENOMEM));
                if (copy != nullptr)
                    std::memcpy(copy, data, size);
                if (copy != nullptr && type == AV_PKT_DATA_SPHERICAL)
                    spherical = true;
                if (copy != nullptr && type == AV_PKT_DATA_STEREO3D)
                    topBottom = reinterpret_cast<const AVStereo3D*>(data)->type ==
                                AV_STEREO3D_TOPBOTTOM;
            }
            if (spherical)
                out->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
            stream->time_base = input.stream->time_base;
            stream->avg_frame_rate = AVRational{pieces.front().stamp.fps, 1};
            if ((code = av.avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
                return fail("cannot open", code);
            if (sound != nullptr && !sound->addTo(out, error))
                return fail(error, 0);
            // The index before the pictures, as in a video made whole.
            AVDictionary* muxing = nullptr;
            av.av_dict_set(&muxing, "movflags", "+faststart", 0);
            code = av.avformat_write_header(out, &muxing);
            av.av_dict_free(&muxing);
            if (code < 0)
                return fail("cannot write", code);
        }
        // The piece's time stamps run from its own start; in the whole
        // video it starts where the frames before it end.
        const std::int64_t offset = av.av_rescale_q(
            static_cast<std::int64_t>(pieces[p].stamp.first - 1), frameTime, stream->time_base);
        const std::int64_t earlier =
            av.av_rescale_q(delay - pieces[p].delay, frameTime, stream->time_base);
        std::size_t copied = 0;
        while ((code = av.av_read_frame(input.format, packet)) >= 0)
        {
            if (packet->stream_index != input.stream->index)
            {
                av.av_packet_unref(packet);
                continue;
            }
            if (stopNow())
            {
                av.av_packet_unref(packet);
                return fail("stopped", 0);
            }
            av.av_packet_rescale_ts(packet, input.stream->time_base, stream->time_base);
            if (packet->pts != AV_NOPTS_VALUE)
                packet->pts += offset;
            if (packet->dts != AV_NOPTS_VALUE)
                packet->dts += offset - earlier;
            packet->stream_index = stream->index;
            packet->pos = -1;
            const double until =
                static_cast<double>(packet->dts + packet->duration) * stream->time_base.num /
                stream->time_base.den;
            code = av.av_interleaved_write_frame(out, packet);
            if (code < 0)
                return fail("cannot write", code);
            ++copied;
            // The sound as far as the pictures so far.
            if (sound != nullptr && !sound->writeUntil(until, error))
                return fail(error, 0);
        }
        if (code != AVERROR_EOF)
            return fail("cannot read " + pieces[p].path, code);
        if (copied != pieces[p].packets)
            return fail(pieces[p].path + " holds fewer frames than its header says", 0);
        joined += copied;
    }
    const double seconds = static_cast<double>(joined) / pieces.front().stamp.fps;
    if (sound != nullptr && !sound->finish(seconds, error))
        return fail(error, 0);
    if ((code = av.av_write_trailer(out)) < 0)
        return fail("cannot write", code);
    av.avio_flush(out->pb);
    if (out->pb->error < 0)
        return fail("cannot write", out->pb->error);
    if ((code = av.avio_closep(&out->pb)) < 0)
        return fail("cannot write", code);
    av.avformat_free_context(out);
    av.av_packet_free(&packet);
    // The first spherical metadata, which no muxer writes.
    return !spherical || SphericalXml::addTo(path, topBottom, error);
}

} // namespace Flight
