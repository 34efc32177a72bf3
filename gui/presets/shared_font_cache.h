#pragma once

#include <juce_graphics/juce_graphics.h>

/** The preset browser's two fonts, made once per process from the editor's embedded font files at
    height 14. Users copy one and set their own height on the copy; the cache never changes. */
class SharedFontCache
{
public:
    /** The one instance, built on the first call (thread-safe one-time initialisation). */
    static SharedFontCache& getInstance();

    /** Search field, panels, labels and buttons. */
    const juce::Font regular;
    /** Preset rows and pack names. */
    const juce::Font medium;

private:
    SharedFontCache();
    JUCE_DECLARE_NON_COPYABLE (SharedFontCache)
};
