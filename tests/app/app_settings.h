#pragma once

#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

#include <optional>

#include "core/json_utils.h"
#include "platform/folders.h"

namespace vamba::test
{
/** The standalone properties file's values by name, as the framework stores them; empty when the
    file is missing or not the framework's XML. */
inline juce::StringPairArray stored_settings()
{
    juce::StringPairArray values;
    if (auto xml = juce::XmlDocument::parse (vamba::folders::standalone_properties_file()); xml != nullptr && xml->hasTagName ("PROPERTIES"))
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            values.set (value->getStringAttribute ("name"), value->getStringAttribute ("val"));
    return values;
}

/** The stored plug-in state ("filterState") as its JSON document, when there is a readable one. */
inline std::optional<nlohmann::json> stored_state()
{
    juce::MemoryBlock block;
    if (! block.fromBase64Encoding (stored_settings()["filterState"]) || block.getSize() == 0)
        return std::nullopt;
    try
    {
        return chowdsp::JSONUtils::fromBytes (block.getData(), block.getSize());
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}

/** Writes a properties file in the framework's form holding the given values. */
inline bool store_settings (const juce::StringPairArray& values)
{
    juce::XmlElement document ("PROPERTIES");
    for (const auto& key : values.getAllKeys())
    {
        auto* value = document.createNewChildElement ("VALUE");
        value->setAttribute ("name", key);
        value->setAttribute ("val", values[key]);
    }
    const auto file = vamba::folders::standalone_properties_file();
    return file.getParentDirectory().createDirectory().wasOk() && file.replaceWithText (document.toString());
}
} // namespace vamba::test
