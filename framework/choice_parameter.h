#pragma once

#include <initializer_list>
#include <utility>

#include "framework/float_parameter.h"
#include "platform/enum_names.h"

namespace chowdsp
{
/** A list of named choices; shows the choice text of its index. No host modulation. */
class ChoiceParameter : public juce::AudioParameterChoice,
                        public ParamUtils::ModParameterMixin
{
public:
    ChoiceParameter (const juce::ParameterID& parameterID,
                     const juce::String& parameterName,
                     const juce::StringArray& parameterChoices,
                     int defaultItemIndex);
    ~ChoiceParameter() override;

protected:
    /** Counts the change (ParameterChanges). */
    void valueChanged (int newIndex) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceParameter)
};

/** A choice parameter whose choices are the names of an enumeration's enumerators, so that DSP
    code reads an enumerator. The character map rewrites the names for display ("Hard_Clip" becomes
    "Hard Clip"); the result is trimmed, so a trailing underscore disappears. */
template <vamba::named_enum EnumType>
class EnumChoiceParameter : public ChoiceParameter
{
public:
    using CharMap = std::initializer_list<std::pair<char, char>>;

    EnumChoiceParameter (const juce::ParameterID& parameterID,
                         const juce::String& parameterName,
                         EnumType defaultChoice,
                         const CharMap& charMap = { { '_', ' ' } })
        : ChoiceParameter (parameterID,
                           parameterName,
                           choiceTexts (charMap),
                           (int) vamba::enum_index (defaultChoice).value_or (0))
    {
    }

    ~EnumChoiceParameter() override = default;

    /** The enumerator at the current index. Lock-free: safe on the audio thread. */
    EnumType get() const noexcept
    {
        static constexpr auto values = vamba::enum_values<EnumType>();
        return values[(size_t) juce::jlimit (0, (int) values.size() - 1, getIndex())];
    }

private:
    static juce::StringArray choiceTexts (const CharMap& charMap)
    {
        juce::StringArray texts;
        for (const auto name : vamba::enum_names<EnumType>())
        {
            auto text = juce::String::fromUTF8 (name.data(), (int) name.size());
            for (const auto& [from, to] : charMap)
                text = text.replaceCharacter ((juce::juce_wchar) from, (juce::juce_wchar) to);
            texts.add (text.trim());
        }
        return texts;
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnumChoiceParameter)
};
} // namespace chowdsp
