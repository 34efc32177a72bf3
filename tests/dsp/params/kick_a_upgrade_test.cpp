/*
 * Checks the kick a upgrade step. When a document from before 0.2.23 loads, applyVersionStreaming
 * multiplies the stored length by 1.5384616, capped at 1.0, and sends one change message; later
 * versions leave the length untouched. Tests cover version comparison, that the stored value
 * rather than the humanize offset is used, and that the step runs once when started from the whole
 * tree.
 */
#include <gtest/gtest.h>

#include "dsp/params/drum_voices_params.h"
#include "dsp/params/kick_a_params.h"
#include "testing/set_parameter.h"

namespace kick_a_upgrade_test
{
using vamba::test::setParameter;
using chowdsp::Version;

/** Counts the value-changed messages a parameter sends to its listeners. */
struct ChangeCounter : juce::AudioProcessorParameter::Listener
{
    // Counts every value change and ignores gestures.
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool) override {}
    int changes = 0;
};

// Describes one load: the version read, the length set before upgrading, the length expected
// after, and whether a single message is expected.
struct UpgradeCase
{
    Version loaded;
    float stored;
    float expected;
    bool notifies;
};

// 0.41 x 1.5384616 in single precision is 0.63076925; lengths of 0.65 and more end at the top.
const UpgradeCase upgradeCases[] = {
    { { 0, 2, 22 }, 0.41f, 0.63076925f, true },
    { { 0, 2, 23 }, 0.41f, 0.41f, false },
    { { 0, 2, 24 }, 0.41f, 0.41f, false },
    { { 1, 0, 0 }, 0.41f, 0.41f, false },
    { { 0, 10, 0 }, 0.41f, 0.41f, false },
    { { 0, 2, 3 }, 0.41f, 0.63076925f, true }, // numbers, not text: 3 < 23
    { { 0, 1, 99 }, 0.41f, 0.63076925f, true },
    { { 0, 0, 0 }, 0.41f, 0.63076925f, true }, // a document without a version
    { { 0, 2, 22 }, 0.65f, 1.0f, true },
    { { 0, 2, 22 }, 0.7f, 1.0f, true },
    { { 0, 2, 22 }, 1.0f, 1.0f, true },
    { { 0, 2, 22 }, 0.0f, 0.0f, false }, // already its own rescale: nothing sent
};

// Sets the length before any listener is attached, so the setup change is not counted.
void setLength (vamba::dsp::KickAParams& kick, float value)
{
    setParameter (*kick.length, value);
}

TEST (KickAUpgrade, RescalesLengthsOfVersionsBefore0_2_23)
{
    for (const auto& [loaded, stored, expected, notifies] : upgradeCases)
    {
        SCOPED_TRACE (testing::Message() << loaded.major << "." << loaded.minor << "." << loaded.patch << " with " << stored);
        // A fresh holder and set for each case, so no earlier case's length or listener carries
        // over.
        chowdsp::ParamHolder root;
        vamba::dsp::KickAParams kick { &root };
        setLength (kick, stored);

        ChangeCounter counter;
        kick.length->addListener (&counter);
        // The listener is attached only around the upgrade, so the count holds the upgrade's
        // messages alone.
        kick.applyVersionStreaming (loaded);
        kick.length->removeListener (&counter);

        // Uses an exact float comparison: 0.41 × 1.5384616 gives 0.63076925 in single precision,
        // and 0.65 × 1.5384616 already reaches the 1.0 cap.
        EXPECT_EQ (kick.length->get(), expected);
        EXPECT_EQ (counter.changes, notifies ? 1 : 0);
    }
}

TEST (KickAUpgrade, ReadsTheStoredLengthNotTheModulatedOne)
{
    chowdsp::ParamHolder root;
    vamba::dsp::KickAParams kick { &root };
    setLength (kick, 0.41f);
    kick.length->humanize_offset.store (0.2f);

    kick.applyVersionStreaming (Version { 0, 2, 22 });

    // The humanize offset of 0.2 plays no part: the rescale starts from the stored 0.41.
    EXPECT_EQ (kick.length->get(), 0.63076925f);
}

TEST (KickAUpgrade, RunsOncePerLoadFromTheWholeTree)
{
    chowdsp::ParamHolder root;
    vamba::dsp::DrumVoicesParams voices { &root };
    root.add (voices);
    setLength (voices.kick_a, 0.41f);
    const auto kickBDecay = voices.kick_b.decay->get();

    ChangeCounter counter;
    voices.kick_a.length->addListener (&counter);
    // Version 0.0.0 compares older than 0.2.23, so the step reaches kick a through the tree and
    // fires exactly once.
    root.applyVersionStreaming (Version { 0, 0, 0 });
    voices.kick_a.length->removeListener (&counter);

    EXPECT_EQ (voices.kick_a.length->get(), 0.63076925f);
    EXPECT_EQ (counter.changes, 1);
    EXPECT_EQ (voices.kick_b.decay->get(), kickBDecay); // the only upgrade step is kick a's
}
} // namespace kick_a_upgrade_test
