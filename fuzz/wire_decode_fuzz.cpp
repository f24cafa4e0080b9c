// libFuzzer target: the room service's message decoder on arbitrary bytes. Whatever it accepts
// must encode again and decode to the same bytes; nothing may crash, leak or read out of bounds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/net/wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace wire = platform::net::wire;
    wire::DecodeResult r = wire::Decode({data, size});
    if (!r.message) {
        if (r.error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    wire::Bytes again = wire::Encode(*r.message);
    wire::DecodeResult back = wire::Decode(again);
    if (!back.message || back.message->index() != r.message->index()) std::abort();
    if (wire::Encode(*back.message) != again) std::abort();
    return 0;
}
