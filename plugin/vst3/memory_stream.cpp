/*
 * Gives a std::string the stream entries the framework calls, and adds two helpers that move bytes
 * between memory and the host's v3_bstream. Write appends to the string, Read consumes it forward
 * from readPosition, and Tell reports the string's size. ReadFramedState pulls host data in
 * 4096-byte chunks until a chunk holds kFrameTerminator or a read returns nothing.
 * WriteWholeStream keeps writing until the host has taken every byte.
 */
#include "memory_stream.h"

#include "plugin/framework_state.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace korvane {

v3_result V3_API MemoryStream::QueryInterface(void* self, const v3_tuid iid, void** object)
{
    if (v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_bstream_iid)) {
        *object = self;
        return V3_OK;
    }
    *object = nullptr;
    return V3_NO_INTERFACE;
}

// Lives on the stack of the save; references change nothing.
uint32_t V3_API MemoryStream::Ref(void*) { return 1; }

v3_result V3_API MemoryStream::Read(void* self, void* buffer, int32_t size, int32_t* done)
{
    if (size < 0)
        return V3_INVALID_ARG;
    auto* stream = static_cast<MemoryStream*>(self);
    // The count is clamped to what remains, so a read at the end gives 0 bytes and still V3_OK;
    // with 10 bytes left, a request for 4096 copies 10.
    const std::size_t count = std::min(static_cast<std::size_t>(size), stream->data.size() - stream->readPosition);
    std::memcpy(buffer, stream->data.data() + stream->readPosition, count);
    stream->readPosition += count;
    if (done != nullptr)
        *done = static_cast<int32_t>(count);
    return V3_OK;
}

v3_result V3_API MemoryStream::Write(void* self, void* buffer, int32_t size, int32_t* done)
{
    if (size < 0)
        return V3_INVALID_ARG;
    static_cast<MemoryStream*>(self)->data.append(static_cast<const char*>(buffer), static_cast<std::size_t>(size));
    if (done != nullptr)
        *done = size;
    return V3_OK;
}

v3_result V3_API MemoryStream::Seek(void*, int64_t, int32_t, int64_t*) { return V3_NOT_IMPLEMENTED; }

// The size of the whole data, not readPosition, is the position reported.
v3_result V3_API MemoryStream::Tell(void* self, int64_t* position)
{
    *position = static_cast<int64_t>(static_cast<MemoryStream*>(self)->data.size());
    return V3_OK;
}

bool ReadFramedState(v3_bstream** stream, std::string& out)
{
    char chunk[4096];
    for (;;) {
        int32_t got = 0;
        // A failed read, or a count below zero or above the chunk, ends the read with false.
        if (v3_cpp_obj(stream)->read(stream, chunk, sizeof(chunk), &got) != V3_OK || got < 0 ||
            got > static_cast<int32_t>(sizeof(chunk)))
            return false;
        if (got == 0)
            return true;
        out.append(chunk, static_cast<std::size_t>(got));
        // The whole chunk is kept, so out holds every byte the chunk read, up to and past the
        // terminator.
        if (std::memchr(chunk, kFrameTerminator, static_cast<std::size_t>(got)) != nullptr)
            return true;
    }
}

bool WriteWholeStream(v3_bstream** stream, const std::string& data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        // Each write is capped at INT32_MAX because the entry takes an int32_t size; a larger
        // string needs several passes.
        const auto size = static_cast<int32_t>(
            std::min<std::size_t>(data.size() - done, std::numeric_limits<int32_t>::max()));
        int32_t written = 0;
        // A write that takes 0 bytes counts as failure, so a stream that accepts nothing cannot
        // make this loop forever.
        if (v3_cpp_obj(stream)->write(stream, const_cast<char*>(data.data() + done), size, &written) != V3_OK ||
            written <= 0 || written > size)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace korvane
