// Soundtrack: a sound file (WAV, FLAC, MP3, Ogg or anything else the video
// libraries read) as the video's AAC stream, cut to the video's length.
// Its first audio stream is decoded, made 48 kHz stereo and encoded as it
// is asked for, a stretch at a time, so its packets lie among the video's
// by their times. Where the sound is shorter than the video it ends there
// and the rest of the video is silent.
#pragma once

#include <cstdint>
#include <string>

struct AVAudioFifo;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;

namespace Flight
{

class VideoLibraries;

class Soundtrack
{
public:
    static const int rate = 48000;

    explicit Soundtrack(const std::string& path);
    ~Soundtrack();
    Soundtrack(const Soundtrack&) = delete;
    Soundtrack& operator=(const Soundtrack&) = delete;

    // Whether the file holds sound the libraries can decode, as one line
    // naming it when not: before anything is rendered.
    static bool check(const std::string& path, std::string& error);

    // Opens the file and adds the AAC stream to the output, before its
    // header is written.
    bool addTo(AVFormatContext* output, std::string& error);
    // Writes the sound up to seconds from the start (whole AAC frames).
    bool writeUntil(double seconds, std::string& error);
    // Writes the rest up to seconds, the end of the video, and ends it.
    bool finish(double seconds, std::string& error);

    // Seconds of sound written.
    double written() const { return static_cast<double>(samplesOut) / rate; }

private:
    bool open(std::string& error);
    // Decodes the next stretch of the file into the queue; false at its end.
    bool decodeMore(std::string& error);
    bool queue(const AVFrame* decoded, std::string& error);
    bool encodeFrames(std::int64_t upTo, bool last, std::string& error);
    bool send(const AVFrame* frame, std::string& error);
    bool failed(const std::string& what, int code, std::string& error) const;

    std::string filePath;
    const VideoLibraries* av = nullptr;
    AVFormatContext* input = nullptr;
    int inputStream = -1;
    AVCodecContext* decoder = nullptr;
    AVCodecContext* encoder = nullptr;
    AVFormatContext* output = nullptr;
    AVStream* stream = nullptr;
    SwrContext* resampler = nullptr;
    AVAudioFifo* samples = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    bool inputEnded = false;
    bool decoderFlushed = false;
    std::int64_t samplesOut = 0;
};

} // namespace Flight
