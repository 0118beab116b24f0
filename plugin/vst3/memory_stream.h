#pragma once

#include "travesty/bstream.h"

#include <string>

namespace korvane {

// A stream that appends every write to bytes in memory, for the framework's
// state save: what it wrote is checked before the host's stream gets it.
class MemoryWriteStream {
public:
    MemoryWriteStream() = default;
    MemoryWriteStream(const MemoryWriteStream&) = delete;
    MemoryWriteStream& operator=(const MemoryWriteStream&) = delete;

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
};

// Writes all of `data` to the host's stream, however little each write
// takes; false on an error.
bool WriteWholeStream(v3_bstream** stream, const std::string& data);

}  // namespace korvane
