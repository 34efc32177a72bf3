#pragma once

#include "dsp/kit/buffers/buffer_view.h"

namespace vamba::dsp
{
/** An effect fed by the voices' sends rather than run in place on one voice.

    Every block the rack points `send_bus` at two fresh, cleared channels of scratch memory and
    clears `has_input`; each sounding voice's send adds into the bus and raises `has_input` when it
    added anything. After the last voice the owner calls `processSendEffect`, which replaces the bus
    with the effect's output. `has_input` lets an idle effect skip a block that nobody fed. */
class SendEffect
{
public:
    SendEffect() = default;
    virtual ~SendEffect() = default;

    SendEffect (const SendEffect&) = delete;
    SendEffect& operator= (const SendEffect&) = delete;

    virtual void reset() = 0;
    virtual void prepareSendEffect (double sampleRate, int maxBlockSize) = 0;

    /** Replaces the contents of `bus` with the effect's output; `tempoBpm` is the host's tempo. */
    virtual void processSendEffect (const chowdsp::BufferView<float>& bus, double tempoBpm) = 0;

    /** Valid for the current block only: it points into the owner's scratch arena. */
    chowdsp::BufferView<float> send_bus;
    /** Written and read on the audio thread only. */
    bool has_input = false;
    /** Set by `processSendEffect`: false when the effect rested and left the cleared bus silent,
        so its owner need not add it anywhere. Audio thread only. */
    bool has_output = false;
};
} // namespace vamba::dsp
