#include "app/application.h"

#include "app/jack_devices.h"
#include "platform/folders.h"
#include "platform/log.h"

namespace vamba
{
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
    return options;
}

void StandaloneFilterApp::initialise (const juce::String&)
{
    quitSignals = std::make_unique<QuitSignalListener> ([this] { systemRequestedQuit(); });
    xEventQueueWatch = std::make_unique<XEventQueueWatch>();

    mainWindow.reset (createWindow());

    if (mainWindow != nullptr)
        mainWindow->setVisible (true);
    else
        pluginHolder.reset (createPluginHolder());
}

void StandaloneFilterApp::shutdown()
{
    quitSignals = nullptr;
    pluginHolder = nullptr;
    mainWindow = nullptr;
    xEventQueueWatch = nullptr;
    appProperties.saveIfNeeded();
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

    // A musician who expects JACK learns from the log why nothing reaches it. The holder's
    // processor has made the logger by now.
    if (jackDevice.isEmpty() && settings->getXmlValue ("audioSetup") == nullptr)
    {
        if (const auto* device = holder->deviceManager.getCurrentAudioDevice())
            chowdsp::log ("No JACK server found: playing through {} ({})", device->getName().toStdString(), device->getTypeName().toStdString());
        else
            chowdsp::log ("No JACK server found and no audio device opened: running silent");
    }
    return holder;
}
} // namespace vamba
