#pragma once

#include <cstddef>
#include <memory>
#include <new>

#include <windows.h>

namespace ETWLogging {

// Room for one event's payload: inside the object, on the sending thread's stack, when it is
// as small as nearly every message's; else on the heap. data() is null when the heap has no
// room for it.
class TracePayloadBuffer {
public:
    static constexpr std::size_t INLINE_BYTES = 2048;

    explicit TracePayloadBuffer(std::size_t size) noexcept
        : heap_(size > INLINE_BYTES ? new (std::nothrow) BYTE[size] : nullptr),
          data_(size > INLINE_BYTES ? heap_.get() : inline_) {}
    TracePayloadBuffer(const TracePayloadBuffer&) = delete;
    TracePayloadBuffer& operator=(const TracePayloadBuffer&) = delete;

    BYTE* data() noexcept { return data_; }

private:
    BYTE inline_[INLINE_BYTES];
    std::unique_ptr<BYTE[]> heap_;
    BYTE* data_;
};

} // namespace ETWLogging
