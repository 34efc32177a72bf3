#pragma once

#include <optional>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "testing/image_difference.h"

namespace vamba::test
{
/** Checks a picture of a view against its reference, tests/references/<name>.png, within the
    tolerance. On a failure the picture and a difference picture go to snapshot-failures/ in the
    build folder, and the message says where and by how much they differ.

    VAMBA_UPDATE_REFERENCES=1 makes the picture the new reference instead
    (scripts/update-references.sh); VAMBA_SNAPSHOT_DIR=<folder> also writes every picture there,
    for looking at. */
::testing::AssertionResult matches_reference (const juce::Image& picture, const juce::String& name, const Image_Tolerance& tolerance = {});

/** A part of a component as it looks at `scale`, its children included: by default the whole
    component at scale 1. */
juce::Image picture_of (juce::Component& component, juce::Rectangle<int> area = {}, float scale = 1.0f);

/** Writes a PNG, replacing any file of that name; false when it cannot. */
bool write_png (const juce::Image& image, const juce::File& file);

/** The folder VAMBA_SNAPSHOT_DIR names, created when missing; none when it is not set. */
std::optional<juce::File> snapshot_folder();
} // namespace vamba::test
