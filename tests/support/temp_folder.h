#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

namespace vamba::test
{
/** A fresh folder in the system's temporary folder, deleted with everything in it at the end of
    the object's life. mkdtemp creates it under a name no other process can take at the same
    moment, so test processes running side by side never share one. */
struct TempFolder
{
    explicit TempFolder (const char* namePrefix = "vamba-test")
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (namePrefix).getFullPathName().toStdString() + "-XXXXXX";
        if (mkdtemp (pattern.data()) == nullptr)
            std::abort();
        folder = juce::File (pattern);
    }

    ~TempFolder() { folder.deleteRecursively(); }

    TempFolder (const TempFolder&) = delete;
    TempFolder& operator= (const TempFolder&) = delete;

    juce::File folder;
};
} // namespace vamba::test
