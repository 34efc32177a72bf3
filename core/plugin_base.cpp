/*
 * Maps each JUCE wrapper type to the short name reported for it.
 */
#include "core/plugin_base.h"

namespace chowdsp
{
juce::String wrapper_type_text (juce::AudioProcessor::WrapperType type, bool insideClapWrapper)
{
    using AP = juce::AudioProcessor;
    switch (type)
    {
        case AP::wrapperType_Undefined:
            // A CLAP build reports the undefined wrapper type, so only the caller's flag tells the
            // two apart.
            return insideClapWrapper ? "CLAP" : "Undefined";
        case AP::wrapperType_VST:
            return "VST";
        case AP::wrapperType_VST3:
            return "VST3";
        case AP::wrapperType_AudioUnit:
            return "AU";
        case AP::wrapperType_AudioUnitv3:
            return "AUv3";
        case AP::wrapperType_AAX:
            return "AAX";
        case AP::wrapperType_Standalone:
            return "Standalone";
        case AP::wrapperType_Unity:
            return "Unity";
        case AP::wrapperType_LV2:
            return "LV2";
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}
} // namespace chowdsp
