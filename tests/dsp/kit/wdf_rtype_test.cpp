#include "dsp/kit/wdf/impedance_propagation.h"
#include "dsp/kit/wdf/one_ports.h"
#include "dsp/kit/wdf/rtype_adaptor.h"
#include "dsp/kit/wdf/sources.h"

#include <gtest/gtest.h>

namespace wdf_rtype_test
{
using namespace chowdsp::wdft;
/** A series junction written as an R-type: S = I - (1 / R0) [R0 R1 R2]^T [1 1 1], R0 = R1 + R2.
    For R1 = 100 and R2 = 300 (R0 = 400):
        S = [  0     -1    -1   ]
            [ -0.25   0.75 -0.25 ]
            [ -0.75  -0.75  0.25 ] */
struct SeriesJunctionCalc
{
    static inline int calls = 0;

    template <typename Adaptor>
    static double calcImpedance (Adaptor& adaptor)
    {
        ++calls;
        const auto r = adaptor.getPortResistances();
        const auto R0 = r[1] + r[2];
        typename Adaptor::Matrix S {};
        for (std::size_t row = 0; row < 3; ++row)
            for (std::size_t col = 0; col < 3; ++col)
                S[row][col] = (row == col ? 1.0 : 0.0) - (row == 0 ? R0 : r[row]) / R0;
        adaptor.setSMatrixData (S);
        return R0;
    }
};

struct SeriesLoop
{
    ResistiveVoltageSourceT<double> inner { 100.0 };
    ResistorT<double> load { 300.0 };
    RtypeAdaptor<double, 0, SeriesJunctionCalc, decltype (inner), decltype (load)> rtype { inner, load };
    IdealVoltageSourceT<double, decltype (rtype)> root { rtype };

    void run()
    {
        root.incident (rtype.reflected());
        rtype.incident (root.reflected());
    }
};

TEST (WdfRtypeAdaptor, TakesItsResistanceAndMatrixFromTheCalculator)
{
    SeriesLoop loop;
    EXPECT_DOUBLE_EQ (loop.rtype.wdf.R, 400.0);
    EXPECT_DOUBLE_EQ (loop.rtype.wdf.G, 1.0 / 400.0);

    constexpr double expected[3][3] = { { 0.0, -1.0, -1.0 }, { -0.25, 0.75, -0.25 }, { -0.75, -0.75, 0.25 } };
    for (std::size_t row = 0; row < 3; ++row)
        for (std::size_t col = 0; col < 3; ++col)
            EXPECT_DOUBLE_EQ (loop.rtype.getSMatrix()[row][col], expected[row][col]) << row << ", " << col;
}

TEST (WdfRtypeAdaptor, ScattersWithThePreviousUpGoingWave)
{
    // Root 1 V, inner source 0.5 V. Sample 1: a = (2 - 0, 0.5, 0), so b = (-0.5, -0.125, -1.875).
    // Sample 2: a0 = 2 - (-0.5) = 2.5, so b = (-0.5, -0.25, -2.25), the settled loop (v1 + v2 = -1 V).
    struct Step
    {
        double sentUp, innerVolts, loadVolts;
    };
    constexpr Step steps[] = {
        { 0.0, (-0.125 + 0.5) / 2.0, -1.875 / 2.0 },
        { -0.5, (-0.25 + 0.5) / 2.0, -2.25 / 2.0 },
        { -0.5, (-0.25 + 0.5) / 2.0, -2.25 / 2.0 },
    };

    SeriesLoop loop;
    loop.root.setVoltage (1.0);
    loop.inner.setVoltage (0.5);
    for (const auto& step : steps)
    {
        loop.run();
        EXPECT_DOUBLE_EQ (loop.rtype.wdf.b, step.sentUp); // the wave of the previous scattering
        EXPECT_DOUBLE_EQ (voltage (loop.inner), step.innerVolts);
        EXPECT_DOUBLE_EQ (voltage (loop.load), step.loadVolts);
    }
}

TEST (WdfRtypeAdaptor, ChildChangesRecomputeUnlessDeferred)
{
    SeriesLoop loop;
    SeriesJunctionCalc::calls = 0;

    loop.load.setResistanceValue (500.0);
    loop.inner.setResistanceValue (200.0);
    EXPECT_EQ (SeriesJunctionCalc::calls, 2);
    EXPECT_DOUBLE_EQ (loop.rtype.wdf.R, 700.0);

    loop.load.setResistanceValue (500.0); // unchanged: nothing happens
    EXPECT_EQ (SeriesJunctionCalc::calls, 2);

    {
        ScopedDeferImpedancePropagation deferral { loop.rtype };
        loop.load.setResistanceValue (100.0);
        loop.inner.setResistanceValue (100.0);
        EXPECT_EQ (SeriesJunctionCalc::calls, 2);
        EXPECT_DOUBLE_EQ (loop.rtype.wdf.R, 700.0);
    }
    EXPECT_EQ (SeriesJunctionCalc::calls, 3);
    EXPECT_DOUBLE_EQ (loop.rtype.wdf.R, 200.0);

    {
        ScopedDeferImpedancePropagation deferral { loop.rtype }; // nothing changed: still one recomputation
    }
    EXPECT_EQ (SeriesJunctionCalc::calls, 4);
}

/** Two ports joined directly (v0 = v1, i0 = -i1):
    b0 = ((R1 - R0) a0 + 2 R0 a1) / (R0 + R1), b1 = (2 R1 a0 + (R0 - R1) a1) / (R0 + R1). */
struct TwoPortCalc
{
    template <typename Adaptor>
    static void calcImpedance (Adaptor& adaptor)
    {
        const auto r = adaptor.getPortResistances();
        const auto sum = r[0] + r[1];
        adaptor.setSMatrixData ({ { { (r[1] - r[0]) / sum, 2.0 * r[0] / sum }, { 2.0 * r[1] / sum, (r[0] - r[1]) / sum } } });
    }
};

TEST (WdfRootRtypeAdaptor, IsSilentUntilPreparedThenScattersOneSampleLate)
{
    ResistiveVoltageSourceT<double> source { 100.0 };
    ResistorT<double> load { 300.0 };
    RootRtypeAdaptor<double, TwoPortCalc, decltype (source), decltype (load)> root { source, load };
    source.setVoltage (1.0);

    root.compute();
    EXPECT_DOUBLE_EQ (voltage (load), 0.0); // S is zero until an impedance calculation

    root.calcImpedance(); // S = [[0.5, 0.5], [1.5, -0.5]]
    EXPECT_DOUBLE_EQ (root.getSMatrix()[1][0], 1.5);
    root.compute(); // scatters the waves stored last sample: the source's 1 V reaches the load now
    EXPECT_DOUBLE_EQ (voltage (load), 0.75);
    root.compute();
    EXPECT_DOUBLE_EQ (voltage (load), 0.75);
    EXPECT_DOUBLE_EQ (voltage (source), 0.75);
}
} // namespace wdf_rtype_test
