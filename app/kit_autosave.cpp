#include "app/kit_autosave.h"

#include "app/kit_save_notice.h"
#include "app/settings_file.h"

namespace vamba
{
KitAutosave::KitAutosave (juce::StandalonePluginHolder& h, juce::PropertiesFile& s, chowdsp::NonParamState& savedValues)
    : holder (h), settings (s)
{
    for (auto* value : savedValues.getValues())
        connections += value->changeBroadcaster.connect ([this] { changed(); });
    settings.addChangeListener (this);
    holder.processor->addListener (this);
}

KitAutosave::~KitAutosave()
{
    holder.processor->removeListener (this);
    settings.removeChangeListener (this);
    cancelPendingUpdate();
}

void KitAutosave::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The file's own change message also follows every write made here, when nothing is left to write.
    if (settings.needsToBeSaved())
        changed();
}

void KitAutosave::changed()
{
    const auto now = juce::Time::getMillisecondCounter();
    if (! waiting)
    {
        waiting = true;
        firstChangeMs = now;
    }
    if (now - firstChangeMs < (juce::uint32) longest_wait_ms)
        startTimer (quiet_ms);
}

bool KitAutosave::save_now()
{
    return save().wasOk();
}

juce::Result KitAutosave::save()
{
    stopTimer();
    waiting = false;
    holder.savePluginState();
    return settings.needsToBeSaved() ? write_settings_file (settings) : juce::Result::ok();
}

void KitAutosave::timerCallback()
{
    // Once per run: the box would otherwise come back after every change that tries again.
    if (const auto saved = save(); saved.failed() && ! failureShown)
    {
        failureShown = true;
        show_kit_save_failure (settings.getFile(), saved.getErrorMessage());
    }
}
} // namespace vamba
