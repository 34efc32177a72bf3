#pragma once

#include "app/standalone_holder.h"
#include "framework/state_value.h"
#include "platform/signals.h"

namespace vamba
{
/** Keeps the kit in the properties file while the application runs, not only at quit: a crash or a
    kill loses at most the last few seconds. Any parameter change (heard from the processor, on any
    thread), any change of a saved non-parameter value and any other change to the properties
    starts, or restarts, a short wait; when it ends, the holder stores the plug-in state under
    "filterState" and the file is written through the atomic writer. A run of changes that never
    pauses is saved at the latest `longest_wait_ms` after its first change. Nothing runs at rest.
    The first of these saves that fails (a read-only or full configuration folder) is said in a
    message box; later failures of the same run are only logged, like every failure.
    Message thread; made after the holder and gone before it. */
class KitAutosave : private juce::AudioProcessorListener,
                    private juce::AsyncUpdater,
                    private juce::ChangeListener,
                    private juce::Timer
{
public:
    static constexpr int quiet_ms = 2000;
    static constexpr int longest_wait_ms = 10000;

    KitAutosave (juce::StandalonePluginHolder& holder, juce::PropertiesFile& settings, chowdsp::NonParamState& savedValues);
    ~KitAutosave() override;

    /** Stores the kit and writes the file now if anything waits; answers whether the file holds it. */
    bool save_now();

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { triggerAsyncUpdate(); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void handleAsyncUpdate() override { changed(); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    void changed();
    juce::Result save();

    juce::StandalonePluginHolder& holder;
    juce::PropertiesFile& settings;
    rocket::scoped_connection_container connections;
    bool waiting = false;
    juce::uint32 firstChangeMs = 0;
    bool failureShown = false;

    JUCE_DECLARE_NON_COPYABLE (KitAutosave)
};
} // namespace vamba
