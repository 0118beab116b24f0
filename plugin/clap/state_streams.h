#pragma once

#include "clap/stream.h"

#include <string>

namespace korvane {

// The framework's state reader assumes that every read but the last fills
// the whole request, and its writer assumes that every write takes the whole
// buffer. Hosts may deliver and accept a few bytes at a time, so the state
// passes through memory: the host's stream is drained or filled here in a
// loop, and the framework sees a stream that behaves as it expects.

// Reads the host's stream to its end; false on a read error.
bool ReadWholeStream(const clap_istream_t* stream, std::string& out);

// Writes all of data, however little each host write takes; false on error.
bool WriteWholeStream(const clap_ostream_t* stream, const std::string& data);

// An input stream over bytes held in memory: each read gives as much as was
// asked for, until the end.
class MemoryInputStream {
public:
    explicit MemoryInputStream(const std::string& data);
    MemoryInputStream(const MemoryInputStream&) = delete;
    MemoryInputStream& operator=(const MemoryInputStream&) = delete;
    const clap_istream_t* Stream() const { return &stream; }

private:
    static int64_t CLAP_ABI Read(const clap_istream_t* stream, void* buffer, uint64_t size);

    const std::string& data;
    std::size_t position = 0;
    clap_istream_t stream;
};

// An output stream that appends every write to a string in memory.
class MemoryOutputStream {
public:
    MemoryOutputStream();
    MemoryOutputStream(const MemoryOutputStream&) = delete;
    MemoryOutputStream& operator=(const MemoryOutputStream&) = delete;
    const clap_ostream_t* Stream() const { return &stream; }
    const std::string& Data() const { return data; }

private:
    static int64_t CLAP_ABI Write(const clap_ostream_t* stream, const void* buffer, uint64_t size);

    std::string data;
    clap_ostream_t stream;
};

}  // namespace korvane
