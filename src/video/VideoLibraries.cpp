// VideoLibraries: each library by the file name of the major version the
// program was built against, so a library with another interface is never
// taken for it.
#include "video/VideoLibraries.h"

#include <dlfcn.h>

namespace Flight
{

namespace
{
// Loads five shared libraries at run time and fills a table of function pointers from them. open
// runs load once per process and hands every caller the same table, or null with the stored
// reason. load opens the libraries in order of dependence through openLibrary, then has find look
// up each entry point by name. Both steps stop at the first failure, so the message names the
// first thing that was missing. Callers go through open before using a member, as the pointers are
// null until load has set them.
std::string fileName(const char* library, int major)
{
    return std::string("lib") + library + ".so." + std::to_string(major);
}

// Returns null on failure with the file and the loader's reason in error; on success error is left
// alone.
void* openLibrary(const std::string& file, std::string& error)
{
    // RTLD_NOW resolves the library's functions here, so an unresolved one fails the load instead
    // of a later call in the middle of a video. RTLD_LOCAL keeps its symbols from serving
    // libraries loaded afterwards, so the program reaches them through the handle.
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        // Reading dlerror also clears it, so it is called once and the result kept. It can be
        // null, which must not be made into a std::string.
        const char* why = ::dlerror();
        error = "cannot load " + file + " for video" +
                (why != nullptr ? std::string(": ") + why : std::string());
    }
    return handle;
}

// Entry is deduced from the member passed in, so the address gets the type the header declares.
// The compiler cannot check that name and member belong together: a wrong string would put one
// function behind another's signature.
template <typename Entry>
bool find(void* library, const std::string& file, const char* name, Entry& entry,
          std::string& error)
{
    // dlsym gives an untyped address, hence the cast. A missing name leaves the member null, and
    // the returned false ends the chain in load.
    entry = reinterpret_cast<Entry>(::dlsym(library, name));
    if (entry == nullptr)
        error = "cannot load " + file + " for video: it has no " + name;
    return entry != nullptr;
}
} // namespace

const VideoLibraries* VideoLibraries::open(std::string& error)
{
    // Static, so the reason outlives the one attempt and can be given to later callers too. The
    // lambda can use it without a capture for the same reason.
    static std::string fault;
    // The language runs this initialiser once, even when several threads arrive together; the
    // others wait for it. A failure is kept like a success, so installing a library while the
    // program runs has no effect until it is restarted.
    static const VideoLibraries* const opened = [] {
        // Static as well, since the pointer returned from the lambda must stay valid after it
        // ends.
        static VideoLibraries libraries;
        return libraries.load(fault) ? &libraries : nullptr;
    }();
    // Copied on each failing call, not just the first; on success the caller's error is not
    // touched.
    if (opened == nullptr)
        error = fault;
    return opened;
}

// Calls through the loaded member av_strerror, so it needs a table that open returned.
std::string VideoLibraries::text(int code) const
{
    // av_strerror writes within the given size and ends the text with a zero; for a code it does
    // not know it still puts a general message in the buffer.
    char line[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, line, sizeof line);
    return line;
}

// Returns true only when every library and every listed name was found. A new entry point needs
// both a member in the header and a find line here with the handle and file of its own library;
// with the member alone it would stay null and crash when called.
bool VideoLibraries::load(std::string& error)
{
    // Each library is opened before the ones that need it.
    const std::string utilFile = fileName("avutil", LIBAVUTIL_VERSION_MAJOR);
    // The major versions are macros from the headers this is compiled with, the same headers that
    // give the members their types, so file name and signatures agree.
    const std::string codecFile = fileName("avcodec", LIBAVCODEC_VERSION_MAJOR);
    const std::string formatFile = fileName("avformat", LIBAVFORMAT_VERSION_MAJOR);
    const std::string scaleFile = fileName("swscale", LIBSWSCALE_VERSION_MAJOR);
    const std::string resampleFile = fileName("swresample", LIBSWRESAMPLE_VERSION_MAJOR);
    void* util = openLibrary(utilFile, error);
    // Each library is tried only if the one before it opened. After a failure the remaining
    // handles become null without another dlopen, which would overwrite the first reason in error.
    void* codec = util != nullptr ? openLibrary(codecFile, error) : nullptr;
    void* format = codec != nullptr ? openLibrary(formatFile, error) : nullptr;
    void* scale = format != nullptr ? openLibrary(scaleFile, error) : nullptr;
    void* resample = scale != nullptr ? openLibrary(resampleFile, error) : nullptr;
    // Testing the last handle is enough, because a null passes down the line: if avcodec is
    // missing, format, scale and resample are null too.
    if (resample == nullptr)
        return false;
    // The handles stay open to the end of the process: what they hand out
    // is used until then.
    return find(util, utilFile, "av_audio_fifo_alloc", av_audio_fifo_alloc, error) &&
           find(util, utilFile, "av_audio_fifo_free", av_audio_fifo_free, error) &&
           find(util, utilFile, "av_audio_fifo_read", av_audio_fifo_read, error) &&
           find(util, utilFile, "av_audio_fifo_size", av_audio_fifo_size, error) &&
           find(util, utilFile, "av_audio_fifo_write", av_audio_fifo_write, error) &&
           find(util, utilFile, "av_channel_layout_copy", av_channel_layout_copy, error) &&
           find(util, utilFile, "av_channel_layout_default", av_channel_layout_default, error) &&
           find(util, utilFile, "av_channel_layout_uninit", av_channel_layout_uninit, error) &&
           find(util, utilFile, "av_dict_free", av_dict_free, error) &&
           find(util, utilFile, "av_dict_get", av_dict_get, error) &&
           find(util, utilFile, "av_dict_set", av_dict_set, error) &&
           find(util, utilFile, "av_frame_alloc", av_frame_alloc, error) &&
           find(util, utilFile, "av_frame_free", av_frame_free, error) &&
           find(util, utilFile, "av_frame_get_buffer", av_frame_get_buffer, error) &&
           find(util, utilFile, "av_frame_make_writable", av_frame_make_writable, error) &&
           find(util, utilFile, "av_frame_unref", av_frame_unref, error) &&
           find(util, utilFile, "av_samples_alloc_array_and_samples",
                av_samples_alloc_array_and_samples, error) &&
           find(util, utilFile, "av_freep", av_freep, error) &&
           find(util, utilFile, "av_free", av_free, error) &&
           find(util, utilFile, "av_image_check_size", av_image_check_size, error) &&
           find(util, utilFile, "av_log_get_level", av_log_get_level, error) &&
           find(util, utilFile, "av_log_set_level", av_log_set_level, error) &&
           find(util, utilFile, "av_opt_set", av_opt_set, error) &&
           find(util, utilFile, "av_rescale_q", av_rescale_q, error) &&
           find(util, utilFile, "av_spherical_alloc", av_spherical_alloc, error) &&
           find(util, utilFile, "av_stereo3d_alloc", av_stereo3d_alloc, error) &&
           find(util, utilFile, "av_strerror", av_strerror, error) &&
           find(codec, codecFile, "av_packet_alloc", av_packet_alloc, error) &&
           find(codec, codecFile, "av_packet_free", av_packet_free, error) &&
           find(codec, codecFile, "av_packet_rescale_ts", av_packet_rescale_ts, error) &&
           find(codec, codecFile, "av_packet_unref", av_packet_unref, error) &&
           find(codec, codecFile, "avcodec_alloc_context3", avcodec_alloc_context3, error) &&
           find(codec, codecFile, "avcodec_find_decoder", avcodec_find_decoder, error) &&
           find(codec, codecFile, "avcodec_find_encoder", avcodec_find_encoder, error) &&
           find(codec, codecFile, "avcodec_find_encoder_by_name", avcodec_find_encoder_by_name,
                error) &&
           find(codec, codecFile, "avcodec_free_context", avcodec_free_context, error) &&
           find(codec, codecFile, "avcodec_open2", avcodec_open2, error) &&
           find(codec, codecFile, "avcodec_parameters_alloc", avcodec_parameters_alloc, error) &&
           find(codec, codecFile, "avcodec_parameters_copy", avcodec_parameters_copy, error) &&
           find(codec, codecFile, "avcodec_parameters_free", avcodec_parameters_free, error) &&
           find(codec, codecFile, "avcodec_parameters_from_context",
                avcodec_parameters_from_context, error) &&
           find(codec, codecFile, "avcodec_parameters_to_context", avcodec_parameters_to_context,
                error) &&
           find(codec, codecFile, "avcodec_receive_frame", avcodec_receive_frame, error) &&
           find(codec, codecFile, "avcodec_receive_packet", avcodec_receive_packet, error) &&
           find(codec, codecFile, "avcodec_send_frame", avcodec_send_frame, error) &&
           find(codec, codecFile, "avcodec_send_packet", avcodec_send_packet, error) &&
           find(format, formatFile, "av_find_best_stream", av_find_best_stream, error) &&
           find(format, formatFile, "av_interleaved_write_frame", av_interleaved_write_frame,
                error) &&
           find(format, formatFile, "av_read_frame", av_read_frame, error) &&
           find(format, formatFile, "av_stream_add_side_data", av_stream_add_side_data, error) &&
           find(format, formatFile, "av_stream_get_side_data", av_stream_get_side_data, error) &&
           find(format, formatFile, "av_stream_new_side_data", av_stream_new_side_data, error) &&
           find(format, formatFile, "av_write_trailer", av_write_trailer, error) &&
           find(format, formatFile, "avformat_alloc_output_context2",
                avformat_alloc_output_context2, error) &&
           find(format, formatFile, "avformat_close_input", avformat_close_input, error) &&
           find(format, formatFile, "avformat_find_stream_info", avformat_find_stream_info,
                error) &&
           find(format, formatFile, "avformat_free_context", avformat_free_context, error) &&
           find(format, formatFile, "avformat_new_stream", avformat_new_stream, error) &&
           find(format, formatFile, "avformat_open_input", avformat_open_input, error) &&
           find(format, formatFile, "avformat_write_header", avformat_write_header, error) &&
           find(format, formatFile, "avio_closep", avio_closep, error) &&
           find(format, formatFile, "avio_flush", avio_flush, error) &&
           find(format, formatFile, "avio_open", avio_open, error) &&
           find(resample, resampleFile, "swr_alloc_set_opts2", swr_alloc_set_opts2, error) &&
           find(resample, resampleFile, "swr_convert", swr_convert, error) &&
           find(resample, resampleFile, "swr_free", swr_free, error) &&
           find(resample, resampleFile, "swr_get_out_samples", swr_get_out_samples, error) &&
           find(resample, resampleFile, "swr_init", swr_init, error) &&
           find(scale, scaleFile, "sws_freeContext", sws_freeContext, error) &&
           find(scale, scaleFile, "sws_getCoefficients", sws_getCoefficients, error) &&
           find(scale, scaleFile, "sws_getContext", sws_getContext, error) &&
           find(scale, scaleFile, "sws_scale", sws_scale, error) &&
           find(scale, scaleFile, "sws_setColorspaceDetails", sws_setColorspaceDetails, error);
}

} // namespace Flight
