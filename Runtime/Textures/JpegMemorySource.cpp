/*
 * Serves libjpeg from one block of caller-owned bytes through callbacks in the decompressor's
 * source manager. The block has to outlive the decode, since it is read in place and not copied.
 */
#include "Runtime/Textures/JpegMemorySource.h"

#include <jerror.h>

namespace
{
// `pub` stays the first member, so that `cinfo->src` can be cast back to the whole struct.
struct MemorySource
{
    jpeg_source_mgr pub;
    JOCTET eoi[2];
};

void InitSource(j_decompress_ptr) {}

void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    MemorySource* src = reinterpret_cast<MemorySource*>(cinfo->src);
    cinfo->err->msg_code = JWRN_JPEG_EOF;
    (*cinfo->err->emit_message)(reinterpret_cast<j_common_ptr>(cinfo), -1);
    src->eoi[0] = 0xFF;
    src->eoi[1] = JPEG_EOI;
    src->pub.next_input_byte = src->eoi;
    src->pub.bytes_in_buffer = 2;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* src = cinfo->src;
    // A skip may run past the data: with 5 bytes left, skipping 8 uses those 5, 2 of a refill and
    // 1 of the next.
    while (count > long(src->bytes_in_buffer))
    {
        count -= long(src->bytes_in_buffer);
        FillInputBuffer(cinfo);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= size_t(count);
}
} // namespace

void SetupJpegMemorySource(j_decompress_ptr cinfo, const unsigned char* data, size_t size)
{
    // The permanent pool keeps the manager until the decompressor is destroyed, so a later call
    // reuses it.
    if (!cinfo->src)
        cinfo->src = static_cast<jpeg_source_mgr*>(
            (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(MemorySource)));
    jpeg_source_mgr* src = cinfo->src;
    src->next_input_byte = data;
    src->bytes_in_buffer = size;
    src->init_source = &InitSource;
    src->fill_input_buffer = &FillInputBuffer;
    src->skip_input_data = &SkipInputData;
    src->resync_to_restart = &jpeg_resync_to_restart;
    src->term_source = &TermSource;
}
