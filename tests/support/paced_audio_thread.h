#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include <juce_audio_processors/juce_audio_processors.h>

#include "tests/support/alloc_counter.h"

namespace vamba::test
{
/** Plays `seconds` of audio through a processor on a thread of its own, in 512-sample blocks
    paced as a 48 kHz device paces them, while the test's own thread acts on the editor. Counts
    the heap allocations the processor's blocks make. `fill_midi` writes block b's MIDI (into a
    buffer with room reserved); `heard` sees each block's output. `stop` ends the playing early. */
class Paced_Audio_Thread
{
public:
    static constexpr int block = 512;

    Paced_Audio_Thread (juce::AudioProcessor& processor,
                        double seconds,
                        std::function<void (int, juce::MidiBuffer&)> fill_midi,
                        std::function<void (const juce::AudioBuffer<float>&)> heard = {})
        : thread ([this, &processor, seconds, fill_midi = std::move (fill_midi), heard = std::move (heard)] {
              const auto blocks = (int) (seconds * 48000.0) / block + 1;
              juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), block);
              juce::MidiBuffer midi;
              midi.ensureSize (4096);
              const auto start = std::chrono::steady_clock::now();
              std::uint64_t counted = 0;
              for (int b = 0; b < blocks && ! stopping; ++b)
              {
                  midi.clear();
                  fill_midi (b, midi);

                  AllocationCounter counter;
                  processor.processBlock (buffer, midi);
                  counted += counter.count();
                  if (heard)
                      heard (buffer);

                  std::this_thread::sleep_until (start + std::chrono::microseconds ((b + 1) * block * 1'000'000LL / 48000));
              }
              allocations = counted;
              done = true;
          })
    {
    }

    ~Paced_Audio_Thread() { join(); }

    bool finished() const noexcept { return done; }

    /** Asks the thread to stop after the block it is playing. */
    void stop() noexcept { stopping = true; }

    /** Waits for the last block; then the count is final. */
    std::uint64_t join()
    {
        if (thread.joinable())
            thread.join();
        return allocations;
    }

private:
    std::atomic<std::uint64_t> allocations { 0 };
    std::atomic<bool> done { false };
    std::atomic<bool> stopping { false };
    std::thread thread;
};
} // namespace vamba::test
