// Soundtrack: decoded frames go through the resampler whole into a queue of
// samples, from which the encoder takes frames of its own size; only the
// last frame of the video's length may be shorter.
#include "video/Soundtrack.h"

#include "video/VideoLibraries.h"

#include <cmath>
#include <vector>

namespace Flight
{

namespace
{
// Plenty for a soundtrack in AAC's low-complexity profile.
const std::int64_t bitRate = 192000;
} // namespace

// Keeps the path and opens nothing; a file that cannot be read is first noticed in open.
Soundtrack::Soundtrack(const std::string& path) : filePath(path) {}

Soundtrack::~Soundtrack()
{
    // The members freed below are made after av is set, so without it there is nothing to free.
    // The stream made in addTo is left alone, since it belongs to the output's format context.
    if (av == nullptr)
        return;
    av->avformat_close_input(&input);
    av->avcodec_free_context(&decoder);
    av->avcodec_free_context(&encoder);
    av->swr_free(&resampler);
    if (samples != nullptr)
        av->av_audio_fifo_free(samples);
    av->av_frame_free(&frame);
    av->av_packet_free(&packet);
}

// Returns false in every case, so a caller can report and leave in one statement. A negative code
// adds the library's own text, 0 adds none. The message is built in full before it is assigned, so
// what and error may be the same string, as in open.
bool Soundtrack::failed(const std::string& what, int code, std::string& error) const
{
    error = filePath + ": " + what + (code < 0 && av != nullptr ? ": " + av->text(code) : "");
    return false;
}

// Tries a file on a Soundtrack of its own, as far as its first decoded frame; no encoder or output
// is involved.
bool Soundtrack::check(const std::string& path, std::string& error)
{
    Soundtrack sound(path);
    if (!sound.open(error))
        return false;
    // A file whose header promises sound it does not hold is refused too.
    if (!sound.decodeMore(error))
    {
        // decodeMore returns false both at the end of the sound and on a failure; an empty error
        // means the end.
        if (error.empty())
            error = path + ": no sound in it";
        return false;
    }
    return true;
}

// Builds the reading half in the order it depends on: input, decoder, resampler, queue. A failure
// half-way leaves what was made to the destructor.
bool Soundtrack::open(std::string& error)
{
    av = VideoLibraries::open(error);
    if (av == nullptr)
        return failed(error, 0, error);
    av->av_log_set_level(AV_LOG_ERROR);
    int code = av->avformat_open_input(&input, filePath.c_str(), nullptr, nullptr);
    if (code < 0)
        return failed("cannot read it as sound", code, error);
    if ((code = av->avformat_find_stream_info(input, nullptr)) < 0)
        return failed("cannot read it as sound", code, error);
    const AVCodec* found = nullptr;
    inputStream = av->av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, -1, &found, 0);
    if (inputStream < 0 || found == nullptr)
        return failed("no sound in it", 0, error);
    decoder = av->avcodec_alloc_context3(found);
    frame = av->av_frame_alloc();
    packet = av->av_packet_alloc();
    if (decoder == nullptr || frame == nullptr || packet == nullptr)
        return failed("out of memory", AVERROR(ENOMEM), error);
    if ((code = av->avcodec_parameters_to_context(decoder,
                                                  input->streams[inputStream]->codecpar)) < 0 ||
        (code = av->avcodec_open2(decoder, found, nullptr)) < 0)
        return failed("cannot decode its sound", code, error);
    if (decoder->ch_layout.nb_channels < 1 || decoder->sample_rate < 1)
        return failed("its sound has no channels or rate", 0, error);

    // The resampler's output, the queue and the encoder set up in addTo share one form: two
    // channels of planar float at rate. Changing it in one place means changing it in all three,
    // as samples pass between them unconverted.
    AVChannelLayout stereo = {};
    av->av_channel_layout_default(&stereo, 2);
    code = av->swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_FLTP, rate,
                                   &decoder->ch_layout, decoder->sample_fmt, decoder->sample_rate,
                                   0, nullptr);
    av->av_channel_layout_uninit(&stereo);
    if (code < 0 || (code = av->swr_init(resampler)) < 0)
        return failed("cannot resample its sound", code, error);
    // Room for one second to begin with; the queue grows by itself when more is written.
    samples = av->av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, 2, rate);
    if (samples == nullptr)
        return failed("out of memory", AVERROR(ENOMEM), error);
    return true;
}

// Has to run before the output's header is written, because a new stream cannot be added after
// that. writeUntil and finish need the encoder it starts.
bool Soundtrack::addTo(AVFormatContext* format, std::string& error)
{
    output = format;
    if (resampler == nullptr && !open(error))
        return false;
    const AVCodec* aac = av->avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (aac == nullptr)
        return failed("no AAC encoder in libavcodec", 0, error);
    encoder = av->avcodec_alloc_context3(aac);
    stream = av->avformat_new_stream(format, nullptr);
    if (encoder == nullptr || stream == nullptr)
        return failed("out of memory", AVERROR(ENOMEM), error);
    av->av_channel_layout_default(&encoder->ch_layout, 2);
    encoder->sample_rate = rate;
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder->bit_rate = bitRate;
    // One tick is one sample, so encodeFrames can use its count of samples as the time stamp.
    encoder->time_base = AVRational{1, rate};
    // MP4 keeps the codec's setup in the file's header, not in the packets. The flag has an effect
    // only if set before the encoder is opened.
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int code = av->avcodec_open2(encoder, aac, nullptr);
    if (code < 0)
        return failed("cannot start the AAC encoder", code, error);
    // Copied after opening, since opening is what fills in the encoder's setup data.
    if ((code = av->avcodec_parameters_from_context(stream->codecpar, encoder)) < 0)
        return failed("cannot describe the sound", code, error);
    // Just a wish: the muxer may choose another time base when it writes the header, which is why
    // send rescales each packet.
    stream->time_base = encoder->time_base;
    return true;
}

// Resamples one decoded frame into the queue; nullptr drains what the resampler holds back.
bool Soundtrack::queue(const AVFrame* decoded, std::string& error)
{
    // An upper bound that counts samples still held inside the resampler; made is the true number.
    const int room = av->swr_get_out_samples(resampler, decoded != nullptr ? decoded->nb_samples : 0);
    if (room <= 0)
        return true;
    std::uint8_t** converted = nullptr;
    int code = av->av_samples_alloc_array_and_samples(&converted, nullptr, 2, room,
                                                      AV_SAMPLE_FMT_FLTP, 0);
    if (code < 0)
        return failed("out of memory", code, error);
    const int made = av->swr_convert(resampler, converted, room,
                                     decoded != nullptr
                                         ? const_cast<const std::uint8_t**>(decoded->extended_data)
                                         : nullptr,
                                     decoded != nullptr ? decoded->nb_samples : 0);
    code = made;
    if (made > 0)
        code = av->av_audio_fifo_write(samples, reinterpret_cast<void**>(converted), made);
    // The first pointer holds the block of samples for both channels, so it has to go before the
    // array of pointers that contains it.
    av->av_freep(&converted[0]);
    av->av_freep(&converted);
    if (code < 0)
        return failed("cannot resample its sound", code, error);
    return true;
}

// True once a frame has gone through queue. False means either the end, with error untouched, or a
// failure, with error filled, so callers pass an empty string to tell them apart.
bool Soundtrack::decodeMore(std::string& error)
{
    for (;;)
    {
        int code = av->avcodec_receive_frame(decoder, frame);
        if (code >= 0)
        {
            const bool good = queue(frame, error);
            av->av_frame_unref(frame);
            return good;
        }
        if (code == AVERROR_EOF)
        {
            // Drains the resampler once. The answer is still false although this may have added
            // samples, so a caller has to look at the queue again after a false.
            if (!inputEnded)
            {
                inputEnded = true;
                // What the resampler still holds.
                if (!queue(nullptr, error))
                    return false;
            }
            return false;
        }
        if (code != AVERROR(EAGAIN))
            return failed("cannot decode its sound", code, error);
        if (decoderFlushed)
            return false;
        code = av->av_read_frame(input, packet);
        if (code == AVERROR_EOF)
        {
            // The empty packet makes the decoder hand out the frames it still holds; the loop goes
            // on receiving them until it reports the end.
            decoderFlushed = true;
            av->avcodec_send_packet(decoder, nullptr);
            continue;
        }
        if (code < 0)
            return failed("cannot read its sound", code, error);
        // Packets of other streams, such as a cover picture, are dropped, but have to be released
        // all the same.
        if (packet->stream_index == inputStream)
            code = av->avcodec_send_packet(decoder, packet);
        av->av_packet_unref(packet);
        // A broken packet costs its stretch of sound, not the video.
        if (code < 0 && code != AVERROR(EAGAIN) && code != AVERROR_INVALIDDATA)
            return failed("cannot decode its sound", code, error);
    }
}

// Gives the encoder one frame, or nullptr to flush it, then writes every packet it has ready.
// EAGAIN means it wants more input, EOF that the flush is complete.
bool Soundtrack::send(const AVFrame* given, std::string& error)
{
    int code = av->avcodec_send_frame(encoder, given);
    if (code < 0)
        return failed("cannot encode its sound", code, error);
    for (;;)
    {
        code = av->avcodec_receive_packet(encoder, packet);
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
            return true;
        if (code < 0)
            return failed("cannot encode its sound", code, error);
        av->av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // The muxer takes over the packet's data and leaves it blank, so the same packet can serve
        // the next round and the reading in decodeMore.
        if ((code = av->av_interleaved_write_frame(output, packet)) < 0)
            return failed("cannot write its sound", code, error);
    }
}

// upTo counts samples from the start of the video, not samples to add. With frames of 1024 and
// upTo at 2500, frames go out at 0 and 1024; the remaining 452 wait for a later call, or go out as
// a short frame when last is set.
bool Soundtrack::encodeFrames(std::int64_t upTo, bool last, std::string& error)
{
    // A frame size of 0 means the encoder takes any size.
    const int size = encoder->frame_size > 0 ? encoder->frame_size : 1024;
    while (samplesOut < upTo)
    {
        const std::int64_t wanted = std::min<std::int64_t>(size, upTo - samplesOut);
        if (wanted < size && !last)
            return true;
        // Kept apart from error so that text already there is not mistaken for a failure of
        // decodeMore.
        std::string why;
        while (av->av_audio_fifo_size(samples) < wanted && decodeMore(why))
        {
        }
        if (!why.empty())
        {
            error = why;
            return false;
        }
        // Less than wanted when the sound ends before the video; the rest of the video then has no
        // sound.
        const int take = static_cast<int>(std::min<std::int64_t>(wanted, av->av_audio_fifo_size(samples)));
        if (take <= 0)
            return true; // the sound is over
        AVFrame* out = av->av_frame_alloc();
        if (out == nullptr)
            return failed("out of memory", AVERROR(ENOMEM), error);
        out->nb_samples = take;
        out->format = AV_SAMPLE_FMT_FLTP;
        out->sample_rate = rate;
        av->av_channel_layout_copy(&out->ch_layout, &encoder->ch_layout);
        int code = av->av_frame_get_buffer(out, 0);
        if (code >= 0)
            code = av->av_audio_fifo_read(samples, reinterpret_cast<void**>(out->data), take);
        out->pts = samplesOut;
        const bool good = code >= 0 ? send(out, error) : failed("out of memory", code, error);
        av->av_frame_free(&out);
        if (!good)
            return false;
        samplesOut += take;
        if (take < wanted)
            return true;
    }
    return true;
}

// Takes the time reached since the start, not a duration to add, so rounding to a sample does not
// build up over many calls.
bool Soundtrack::writeUntil(double seconds, std::string& error)
{
    return encodeFrames(std::llround(seconds * rate), false, error);
}

// Sends the short last frame, then flushes the encoder, which accepts no frames afterwards: call
// it once, after the last writeUntil and before the output's trailer.
bool Soundtrack::finish(double seconds, std::string& error)
{
    return encodeFrames(std::llround(seconds * rate), true, error) && send(nullptr, error);
}

} // namespace Flight
