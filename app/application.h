#pragma once

#include <memory>

#include "app/kit_autosave.h"
#include "app/main_window.h"
#include "app/quit_signals.h"
#include "app/x_event_queue_watch.h"

namespace vamba
{
/** The standalone application: one processor with the computer's audio and MIDI devices, shown in
    one window when the desktop has a display, run by the holder alone when it has none. Its
    properties file ("Vamba.settings") keeps the device setup, the last plug-in state and the
    window position. Message thread. */
class StandaloneFilterApp : public juce::JUCEApplication
{
public:
    StandaloneFilterApp();
    ~StandaloneFilterApp() override;

    const juce::String getApplicationName() override { return "Vamba"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String&) override {}

    /** Stores the plug-in state, cancels open modal windows and quits once none is left (retrying
        every 100 ms). SIGTERM and SIGINT arrive here too. */
    void systemRequestedQuit() override;

    /** A new main window, or null when the desktop has no display. */
    VambaStandaloneFilterWindow* createWindow();
    juce::StandalonePluginHolder* createPluginHolder();

    /** The properties file options: "Vamba.settings" in the user's configuration folder. */
    static juce::PropertiesFile::Options properties_options();

    VambaStandaloneFilterWindow* getMainWindow() const noexcept { return mainWindow.get(); }

private:
    /** The holder in use: the window's, or the one running without a window. */
    juce::StandalonePluginHolder* activeHolder() const noexcept;

    /** Puts what is only known at quit (window position, device setup, kit) into the settings and
        writes the file while the processor's log is still open to report a failure. */
    void save_before_quit();

    juce::ApplicationProperties appProperties;
    std::unique_ptr<VambaStandaloneFilterWindow> mainWindow;
    std::unique_ptr<juce::StandalonePluginHolder> pluginHolder;
    std::unique_ptr<QuitSignalListener> quitSignals;
    std::unique_ptr<XEventQueueWatch> xEventQueueWatch;
    std::unique_ptr<KitAutosave> kitAutosave;
};
} // namespace vamba
