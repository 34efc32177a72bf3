#pragma once

#include <memory>
#include <vector>
#include <string_view>

#include <gtest/gtest.h>

#include "framework/param_access.h"
#include "gui/context/context.h"
#include "tests/gui/editor/editor_rig.h"

namespace vamba::test
{
/** A host that offers a context menu for every parameter and records which menus were shown. */
struct Menu_Host : juce::AudioProcessorEditorHostContext
{
    struct Menu : juce::HostProvidedContextMenu
    {
        Menu (const Menu_Host& h, const juce::AudioProcessorParameter* p) : host (h), parameter (p) {}
        juce::PopupMenu getEquivalentPopupMenu() const override { return {}; }
        void showNativeMenu (juce::Point<int>) const override { host.shown.push_back (parameter); }

        const Menu_Host& host;
        const juce::AudioProcessorParameter* parameter;
    };

    std::unique_ptr<juce::HostProvidedContextMenu> getContextMenuForParameter (const juce::AudioProcessorParameter* p) const override
    {
        return std::make_unique<Menu> (*this, p);
    }

    mutable std::vector<const juce::AudioProcessorParameter*> shown;
};

/** An editor opened on a prepared processor as a host opens it; the controls under test are placed
    on its root editor, on top of the sections, as a panel places them. */
struct Controls_Editor : ::testing::Test, Prepared_Processor
{
    ~Controls_Editor() override
    {
        for (auto& placed : placed_components)
            if (placed != nullptr && placed->getParentComponent() != nullptr)
                placed->getParentComponent()->removeChildComponent (placed);
        close_editor (processor, editor);
    }

    gui::Vamba_Editor& root() { return editor->root_editor; }
    gui::Context& context() { return root().context; }

    /** Puts `component` on the canvas at `bounds`, above everything else. */
    void place (juce::Component& component, juce::Rectangle<int> bounds)
    {
        root().addAndMakeVisible (component);
        component.setBounds (bounds);
        placed_components.add (juce::Component::SafePointer<juce::Component> (&component));
    }

    template <typename Parameter = chowdsp::FloatParameter>
    Parameter& parameter (std::string_view id)
    {
        auto* found = dynamic_cast<Parameter*> (chowdsp::find_parameter (processor.getState().params, id));
        if (found == nullptr)
            throw std::runtime_error ("no parameter " + std::string (id));
        return *found;
    }

    dsp::DrumVoice& voice (Voice v) { return *processor.get_voices().voices[static_cast<size_t> (v)]; }

    uint32_t pitch_states() { return values().voice_pitch_states.get(); }

    /** A mouse event on `component` at `at`, pressed at `down_at`, as the display delivers it. */
    static juce::MouseEvent event_on (juce::Component& component,
                                      juce::Point<float> at,
                                      juce::ModifierKeys mods = pointer::left,
                                      int clicks = 1,
                                      std::optional<juce::Point<float>> down_at = std::nullopt)
    {
        return pointer::event_on (component, at, mods, clicks, down_at);
    }

    std::unique_ptr<Editor> editor = open_editor (processor);
    /** Controls that are members of a test go before the editor does. */
    juce::Array<juce::Component::SafePointer<juce::Component>> placed_components;
};
} // namespace vamba::test
