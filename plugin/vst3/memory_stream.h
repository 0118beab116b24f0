#pragma once

#include "travesty/bstream.h"

#include <string>
#include <utility>

namespace korvane {

// Bytes in memory as a stream for the framework: its state save appends to
// them, so that what it wrote is checked before the host's stream gets it,
// and its state load reads them, once the host's stream was read whole and
// checked. Reads give as much as they are asked for, until the end.
class MemoryStream {
public:
    explicit MemoryStream(std::string bytes = {}) : data(std::move(bytes)) {}
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    v3_bstream** Stream() { return reinterpret_cast<v3_bstream**>(&object); }
    const std::string& Data() const { return data; }

private:
    struct Table : v3_funknown {
        v3_bstream stream;
    };

    static v3_result V3_API QueryInterface(void* self, const v3_tuid iid, void** object);
    static uint32_t V3_API Ref(void* self);
    static v3_result V3_API Read(void* self, void* buffer, int32_t size, int32_t* done);
    static v3_result V3_API Write(void* self, void* buffer, int32_t size, int32_t* done);
    static v3_result V3_API Seek(void* self, int64_t position, int32_t mode, int64_t* result);
    static v3_result V3_API Tell(void* self, int64_t* position);

    // First, so that the object's address is the framework's pointer to it.
    Table* object = &table;
    Table table{{QueryInterface, Ref, Ref}, {Read, Write, Seek, Tell}};
    std::string data;
    std::size_t readPosition = 0;
};

// Reads the host's stream up to the end of a framed state, its terminator
// 0xFE, which no byte of the frame before it holds; reads to the stream's end
// when there is none. False on a read error.
bool ReadFramedState(v3_bstream** stream, std::string& out);

// Writes all of `data` to the host's stream, however little each write
// takes; false on an error.
bool WriteWholeStream(v3_bstream** stream, const std::string& data);

}  // namespace korvane
