#include "xclient/x_protocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Whatever a server sends, the readers look only at the bytes that arrived
// and never hand out more than those.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvane::xproto;
    const Bytes answer(data, data + size);
    const std::size_t tail = size > kHeaderBytes ? size - kHeaderBytes : 0;
    if (const auto value = PropertyOf(answer); value && value->bytes.size() > tail)
        std::abort();
    if (const auto children = ChildrenOf(answer); children && 4 * children->size() > tail)
        std::abort();
    (void)AtomOf(answer);
    (void)MapStateOf(answer);
    (void)AreaOf(answer);
    (void)PointerOf(answer);
    (void)FirstRoot(answer);
    (void)FirstResourceId(answer);
    if (size >= kHeaderBytes) {
        (void)TailBytes(answer.data());
        (void)SelectionNoticeOf(answer.data());
        (void)PropertyNoticeOf(answer.data());
    }
    return 0;
}
