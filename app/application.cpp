#include "app/application.h"

#include "app/jack_devices.h"
#include "app/settings_file.h"
#include "core/diagnostics.h"
#include "core/plugin_base.h"
#include "core/state.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "presets/preset_startup.h"

namespace vamba
{
namespace application
{
    state::State* state_of (juce::StandalonePluginHolder* holder)
    {
        auto* plugin = holder != nullptr ? dynamic_cast<chowdsp::PluginBase<state::State>*> (holder->processor.get()) : nullptr;
        return plugin != nullptr ? &plugin->getState() : nullptr;
    }

    /** The device the holder opened, with the rate and block size the processor now runs at, or
        one line saying it runs silent. `jackMissed`: JACK was looked for and not found, which a
        musician who expects JACK learns from the log. */
    void log_audio_device (juce::StandalonePluginHolder& holder, bool jackMissed)
    {
        auto* device = holder.deviceManager.getCurrentAudioDevice();
        if (device == nullptr)
        {
            chowdsp::log ("{}No audio device open: running silent", jackMissed ? "No JACK server found. " : "");
            return;
        }

        if (jackMissed)
            chowdsp::log ("No JACK server found: playing through {} ({})", device->getName().toStdString(), device->getTypeName().toStdString());
        chowdsp::log ("Audio device: {} ({}) at {} kHz with block size {}",
                      device->getName().toStdString(),
                      device->getTypeName().toStdString(),
                      chowdsp::PluginDiagnosticInfo::formatSampleRateKHz (device->getCurrentSampleRate()).toStdString(),
                      device->getCurrentBufferSizeSamples());
    }

    void log_restored_kit (const state::State& state)
    {
        const auto preset = state.nonParams.preset_state.get();
        const auto name = preset.is_object() && preset.contains ("name") && preset["name"].is_string() ? preset["name"].get<std::string>() : std::string ("---");
        chowdsp::log ("Restored kit: {}{}", name, state.nonParams.preset_dirty_state.get() ? " (with unsaved changes)" : "");
    }
} // namespace application

StandaloneFilterApp::StandaloneFilterApp()
{
    appProperties.setStorageParameters (properties_options());
}

StandaloneFilterApp::~StandaloneFilterApp() = default;

juce::PropertiesFile::Options StandaloneFilterApp::properties_options()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Vamba";
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    // On Linux the framework puts the file in a folder of this name below the home folder; an
    // absolute folder name places it in the user's configuration folder instead.
    options.folderName = folders::standalone_properties_folder().getFullPathName();
    // The application writes the file itself, through the atomic writer (write_settings_file).
    options.millisecondsBeforeSaving = -1;
    return options;
}

void StandaloneFilterApp::initialise (const juce::String&)
{
    quitSignals = std::make_unique<QuitSignalListener> ([this] { systemRequestedQuit(); });
    xEventQueueWatch = std::make_unique<XEventQueueWatch>();

    auto* settings = appProperties.getUserSettings();
    const auto check = check_settings_file (*settings);
    presets::set_stored_state_follows (check.stored_state_follows);

    mainWindow.reset (createWindow());

    if (mainWindow != nullptr)
        mainWindow->setVisible (true);
    else
        pluginHolder.reset (createPluginHolder());

    presets::set_stored_state_follows (false);

    // The holder's processor has made the logger by now.
    for (const auto& line : check.log_lines)
        chowdsp::log ("{}", line.toStdString());

    if (auto* state = application::state_of (activeHolder()))
    {
        if (check.stored_state_readable)
            application::log_restored_kit (*state);
        kitAutosave = std::make_unique<KitAutosave> (*activeHolder(), *settings, state->nonParams);
    }
}

juce::StandalonePluginHolder* StandaloneFilterApp::activeHolder() const noexcept
{
    return mainWindow != nullptr ? mainWindow->getPluginHolder() : pluginHolder.get();
}

void StandaloneFilterApp::save_before_quit()
{
    if (mainWindow != nullptr)
        mainWindow->store_position();
    if (auto* h = activeHolder())
        h->saveAudioDeviceState();

    if (kitAutosave != nullptr)
        kitAutosave->save_now();
    else if (auto* settings = appProperties.getUserSettings(); settings->needsToBeSaved())
        write_settings_file (*settings);
}

void StandaloneFilterApp::shutdown()
{
    save_before_quit();
    kitAutosave = nullptr;
    quitSignals = nullptr;
    pluginHolder = nullptr;
    mainWindow = nullptr;
    xEventQueueWatch = nullptr;

    // The teardown stores the same position and device setup again; anything it changed still goes out.
    if (auto* settings = appProperties.getUserSettings(); settings->needsToBeSaved())
    {
        write_settings_file (*settings);
        // This is the file's one writer: the framework's own, when it closes the file, writes nothing.
        settings->setNeedsToBeSaved (false);
    }
}

void StandaloneFilterApp::systemRequestedQuit()
{
    if (pluginHolder != nullptr)
        pluginHolder->savePluginState();

    if (mainWindow != nullptr)
        mainWindow->getPluginHolder()->savePluginState();

    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        juce::Timer::callAfterDelay (100,
                                     []
                                     {
                                         if (auto* app = juce::JUCEApplicationBase::getInstance())
                                             app->systemRequestedQuit();
                                     });
    }
    else
    {
        quit();
    }
}

VambaStandaloneFilterWindow* StandaloneFilterApp::createWindow()
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return nullptr;

    return new VambaStandaloneFilterWindow (createPluginHolder());
}

juce::StandalonePluginHolder* StandaloneFilterApp::createPluginHolder()
{
    // Without a stored device setup the framework opens the first device type that lists devices,
    // ALSA before JACK; a running JACK server is asked for by its device's name instead.
    quieten_jack_messages();
    auto* settings = appProperties.getUserSettings();
    const auto jackDevice = preferred_audio_device (settings);
    auto* holder = new juce::StandalonePluginHolder (settings, false, jackDevice, nullptr, {}, false);

    // The holder's processor has made the logger by now.
    application::log_audio_device (*holder, jackDevice.isEmpty() && settings->getXmlValue ("audioSetup") == nullptr);
    return holder;
}
} // namespace vamba
