#include "dsp/kit/wdf/adaptors.h"
#include "dsp/kit/wdf/impedance_propagation.h"
#include "dsp/kit/wdf/one_ports.h"
#include "dsp/kit/wdf/sources.h"

#include <gtest/gtest.h>

namespace wdf_adaptors_test
{
using namespace chowdsp::wdft;
/** An ideal source over series (R1, parallel (R2, R3)): a divider whose ports we can check by hand. */
struct Divider
{
    Divider (double r1Ohms, double r2Ohms, double r3Ohms) : r1 (r1Ohms), r2 (r2Ohms), r3 (r3Ohms) {}

    void run (double volts)
    {
        source.setVoltage (volts);
        source.incident (series.reflected());
        series.incident (source.reflected());
    }

    ResistorT<double> r1, r2, r3;
    WDFParallelT<double, ResistorT<double>, ResistorT<double>> parallel { r2, r3 };
    WDFSeriesT<double, ResistorT<double>, decltype (parallel)> series { r1, parallel };
    IdealVoltageSourceT<double, decltype (series)> source { series };
};

struct DividerCase
{
    double r1, r2, r3, volts;
};

constexpr DividerCase dividerCases[] = {
    { 1000.0, 2000.0, 2000.0, 1.0 }, // lower leg 1000 ohm: half the voltage
    { 100.0, 300.0, 1.0e9, -2.0 },
    { 4700.0, 1.0e5, 2200.0, 0.3 },
};

TEST (WdfAdaptors, PortResistancesFollowTheirFormulas)
{
    for (auto [R1, R2, R3, volts] : dividerCases)
    {
        Divider d { R1, R2, R3 };
        const auto parallelR = 1.0 / (1.0 / R2 + 1.0 / R3);
        EXPECT_DOUBLE_EQ (d.parallel.wdf.R, parallelR);
        EXPECT_DOUBLE_EQ (d.parallel.wdf.G, 1.0 / R2 + 1.0 / R3);
        EXPECT_DOUBLE_EQ (d.series.wdf.R, R1 + parallelR);
        EXPECT_DOUBLE_EQ (d.series.wdf.G, 1.0 / (R1 + parallelR));
    }
}

TEST (WdfAdaptors, ResistiveDividerSharesTheVoltageAndCurrentsAddUp)
{
    for (auto [R1, R2, R3, volts] : dividerCases)
    {
        Divider d { R1, R2, R3 };
        d.run (volts);
        const auto lowerR = 1.0 / (1.0 / R2 + 1.0 / R3);
        // The series junction closes the loop: its port voltages sum to zero with the source's.
        EXPECT_NEAR (voltage (d.r1), -volts * R1 / (R1 + lowerR), 1.0e-12);
        EXPECT_NEAR (voltage (d.r2), -volts * lowerR / (R1 + lowerR), 1.0e-12);
        EXPECT_NEAR (voltage (d.r3), voltage (d.r2), 1.0e-12);
        EXPECT_NEAR (voltage (d.source), volts, 1.0e-12);

        const auto current = [] (const auto& e) { return (e.wdf.a - e.wdf.b) / (2.0 * e.wdf.R); };
        EXPECT_NEAR (current (d.r1), current (d.r2) + current (d.r3), 1.0e-12);
    }
}

TEST (WdfAdaptors, PolarityInverterTurnsThePortRound)
{
    ResistiveVoltageSourceT<double> inner { 1000.0 };
    ResistorT<double> load { 3000.0 };
    PolarityInverterT<double, decltype (inner)> inverter { inner };
    WDFSeriesT<double, decltype (inverter), ResistorT<double>> series { inverter, load };
    IdealVoltageSourceT<double, decltype (series)> root { series };

    EXPECT_DOUBLE_EQ (inverter.wdf.R, 1000.0);
    inner.setVoltage (1.0);
    root.setVoltage (0.0);
    root.incident (series.reflected());
    series.incident (root.reflected());

    EXPECT_DOUBLE_EQ (inverter.wdf.b, -inner.wdf.b);
    EXPECT_DOUBLE_EQ (inner.wdf.a, -inverter.wdf.a);
    // A 1 V source behind 1 kohm into 3 kohm, seen through the inverter: 0.75 V across the load.
    EXPECT_NEAR (std::abs (voltage (load)), 0.75, 1.0e-12);
    EXPECT_NEAR (voltage (inverter), -voltage (load), 1.0e-12);
}

TEST (WdfAdaptors, AChangedValueTravelsToTheRoot)
{
    Divider d { 1000.0, 2000.0, 2000.0 };
    d.r3.setResistanceValue (6000.0);
    EXPECT_DOUBLE_EQ (d.parallel.wdf.R, 1500.0);
    EXPECT_DOUBLE_EQ (d.series.wdf.R, 2500.0);

    CapacitorT<double> c { 1.0e-6, 48000.0 };
    ResistorT<double> r { 100.0 };
    WDFSeriesT<double, decltype (c), decltype (r)> s { c, r };
    c.prepare (96000.0);
    EXPECT_DOUBLE_EQ (c.wdf.R, 1.0 / (2.0 * 1.0e-6 * 96000.0));
    EXPECT_DOUBLE_EQ (s.wdf.R, c.wdf.R + 100.0);
    c.setCapacitanceValue (2.0e-6);
    EXPECT_DOUBLE_EQ (s.wdf.R, 1.0 / (2.0 * 2.0e-6 * 96000.0) + 100.0);
}

TEST (WdfAdaptors, DeferredAdaptorRecomputesOnceWhenTheScopeEnds)
{
    Divider d { 1000.0, 2000.0, 2000.0 };
    {
        ScopedDeferImpedancePropagation deferral { d.parallel };
        d.r2.setResistanceValue (3000.0);
        d.r3.setResistanceValue (6000.0);
        EXPECT_DOUBLE_EQ (d.r2.wdf.R, 3000.0); // the element itself still recomputes
        EXPECT_DOUBLE_EQ (d.parallel.wdf.R, 1000.0); // the deferred adaptor ignores the notices
        EXPECT_TRUE (d.parallel.isImpedancePropagationDeferred());
    }
    EXPECT_FALSE (d.parallel.isImpedancePropagationDeferred());
    EXPECT_DOUBLE_EQ (d.parallel.wdf.R, 2000.0);
    // The end of a deferral recomputes the deferred adaptor only, not the adaptors above it.
    EXPECT_DOUBLE_EQ (d.series.wdf.R, 2000.0);
}

TEST (WdfAdaptors, CapacitorResetClearsItsStateOnly)
{
    CapacitorT<float> c { 1.0e-6f };
    c.incident (0.5f);
    EXPECT_FLOAT_EQ (c.reflected(), 0.5f);
    c.reset();
    EXPECT_FLOAT_EQ (c.reflected(), 0.0f);

    CapacitorAlphaT<float> alpha { 1.5e-8f, 48000.0f, 0.029f };
    alpha.incident (1.0f);
    EXPECT_FLOAT_EQ (alpha.reflected(), 0.5145f); // (1 + alpha) / 2 of the stored wave
    EXPECT_FLOAT_EQ (alpha.reflected(), 0.4855f * 0.5145f + 0.5145f); // plus (1 - alpha) / 2 of its last reflection
}
} // namespace wdf_adaptors_test
