/*
 * Runs interleaved floats through libvorbis and collects the Ogg pages in a byte vector. The three
 * header packets go first, then blocks of samples pass through analysis and bitrate management
 * into packets, which the Ogg stream groups into pages. A zero-length write ends the stream and
 * drains the encoder.
 */
#include "Platform/AudioKit/OggEncoder.h"

#include <vorbis/vorbisenc.h>

#include <cstdlib>
#include <cstring>

namespace AudioKit
{
std::vector<uint8_t> EncodeOggVorbis(const std::vector<float>& samples, int channels, int sampleRate, float quality)
{
    std::vector<uint8_t> out;
    if (channels < 1 || sampleRate < 1)
        return out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // A failed setup still needs vorbis_info_clear; the caller then gets an empty vector.
    if (vorbis_encode_init_vbr(&vi, channels, sampleRate, quality) != 0)
    {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x51A12);
    auto writePage = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, comment, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    ogg_page page;
    // Flushing, unlike pageout, emits part-filled pages, so the first audio packet starts on a
    // fresh page as Vorbis requires.
    while (ogg_stream_flush(&os, &page))
        writePage(page);

    // The division drops an incomplete last frame: 5 stereo samples give 2 frames.
    size_t frames = samples.size() / size_t(channels);
    size_t at = 0;
    bool done = false;
    while (!done)
    {
        // 2500 frames go in as 1024, 1024, 452 and then 0, the end marker.
        size_t n = frames - at < 1024 ? frames - at : 1024;
        if (n == 0)
            vorbis_analysis_wrote(&vd, 0);
        else
        {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(at + i) * size_t(channels) + size_t(c)];
            vorbis_analysis_wrote(&vd, int(n));
            at += n;
        }
        // One write may yield no block or several, so each stage is drained before more input.
        while (vorbis_analysis_blockout(&vd, &vb) == 1)
        {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet))
            {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page))
                {
                    writePage(page);
                    if (ogg_page_eos(&page))
                        done = true;
                }
            }
        }
        if (n == 0)
        {
            while (ogg_stream_flush(&os, &page))
                writePage(page);
            done = true;
        }
    }
    // Teardown runs in reverse: the block and DSP state go before the vorbis_info they were built
    // on.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}
} // namespace AudioKit
