/*
 * Moves state between the host's streams and memory: ReadWholeStream and WriteWholeStream loop
 * until the host's stream ends or has taken every byte, and the memory streams fill each request
 * until the data runs out. MemoryInputStream reads a string it does not own, so that string must
 * outlive it.
 */
#include "state_streams.h"

#include <algorithm>
#include <cstring>

namespace korvane {

bool ReadWholeStream(const clap_istream_t* stream, std::string& out) {
    char chunk[4096];
    for (;;) {
        const int64_t got = stream->read(stream, chunk, sizeof(chunk));
        // A count above the chunk size would append bytes that were never read.
        if (got < 0 || got > static_cast<int64_t>(sizeof(chunk)))
            return false;
        // A read of zero is the end of the stream.
        if (got == 0)
            return true;
        out.append(chunk, static_cast<std::size_t>(got));
    }
}

bool WriteWholeStream(const clap_ostream_t* stream, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const int64_t put = stream->write(stream, data.data() + done, data.size() - done);
        // A stream that takes nothing would keep us here for ever.
        if (put <= 0 || static_cast<uint64_t>(put) > data.size() - done)
            return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

MemoryInputStream::MemoryInputStream(const std::string& data)
    : data(data), stream{this, &MemoryInputStream::Read} {}

int64_t CLAP_ABI MemoryInputStream::Read(const clap_istream_t* stream, void* buffer, uint64_t size) {
    auto* self = static_cast<MemoryInputStream*>(stream->ctx);
    // Position never passes data.size(), so the subtraction cannot wrap; once the end is reached
    // each read gives 0.
    const std::size_t count = static_cast<std::size_t>(std::min<uint64_t>(size, self->data.size() - self->position));
    std::memcpy(buffer, self->data.data() + self->position, count);
    self->position += count;
    return static_cast<int64_t>(count);
}

MemoryOutputStream::MemoryOutputStream() : stream{this, &MemoryOutputStream::Write} {}

int64_t CLAP_ABI MemoryOutputStream::Write(const clap_ostream_t* stream, const void* buffer, uint64_t size) {
    auto* self = static_cast<MemoryOutputStream*>(stream->ctx);
    self->data.append(static_cast<const char*>(buffer), static_cast<std::size_t>(size));
    return static_cast<int64_t>(size);
}

}  // namespace korvane
