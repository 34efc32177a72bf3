#pragma once

#include "dsp/kit/wdf/base_wdf.h"
#include "dsp/kit/wdf/scattering_product.h"

#include <array>
#include <cstddef>
#include <tuple>
#include <utility>

namespace chowdsp::wdft
{
/** R-type adaptor: a junction that is neither series nor parallel (a bridge, an amplifier model),
    described only by its scattering matrix S, b = S a over all its ports, where a holds the waves
    arriving at the junction and b the waves leaving it.

    The matrix comes from `ImpedanceCalculator`, a stateless type with one static operation
        static T calcImpedance (Adaptor&)
    that reads the children's port resistances (getPortResistances), writes S (setSMatrixData) and
    returns the up port's resistance, which makes that port reflection-free (S[up][up] = 0); the
    adaptor keeps it as R together with G = 1 / R. It runs whenever a child's resistance changes,
    unless the adaptor defers propagation (ScopedDeferImpedancePropagation).

    Port `UpPortIndex` faces the parent; the children fill the other ports in argument order.
    The wave sent up is the up-port entry of the previous sample's scattering: reflected() only
    collects the children's waves, incident() scatters once with the wave that comes down. */
template <typename T, int UpPortIndex, typename ImpedanceCalculator, typename... PortTypes>
class RtypeAdaptor final : public BaseWDF
{
public:
    static constexpr int numPorts = (int) sizeof...(PortTypes) + 1;
    static_assert (UpPortIndex >= 0 && UpPortIndex < numPorts);
    using Matrix = std::array<std::array<T, (std::size_t) numPorts>, (std::size_t) numPorts>;

    explicit RtypeAdaptor (PortTypes&... ports) : downPorts (ports...)
    {
        std::apply ([this] (auto&... p) { (p.connectToParent (this), ...); }, downPorts);
        calcImpedance();
    }

    void calcImpedance() override
    {
        const T upResistance = ImpedanceCalculator::calcImpedance (*this);
        wdf.R = upResistance;
        wdf.G = (T) 1 / upResistance;
    }

    /** Port resistances by port index; the up port's entry is the adaptor's current R. */
    std::array<T, (std::size_t) numPorts> getPortResistances() const noexcept
    {
        std::array<T, (std::size_t) numPorts> result {};
        result[(std::size_t) UpPortIndex] = wdf.R;
        forEachPort ([&result] (const auto& port, std::size_t index) { result[index] = port.wdf.R; });
        return result;
    }

    void setSMatrixData (const Matrix& matrix) noexcept
    {
        S = matrix;
        product.setMatrix (matrix);
    }
    const Matrix& getSMatrix() const noexcept { return S; }

    /** Collects the children's reflected waves; sends up the previous scattering's up-port wave. */
    T reflected() noexcept
    {
        forEachPort ([this] (auto& port, std::size_t index) { aVec[index] = port.reflected(); });
        wdf.b = bVec[(std::size_t) UpPortIndex];
        return wdf.b;
    }

    /** Scatters b = S a with the wave from above, then hands every child its wave. */
    void incident (T x) noexcept
    {
        wdf.a = x;
        aVec[(std::size_t) UpPortIndex] = x;
        product.multiply (aVec, bVec);
        forEachPort ([this] (auto& port, std::size_t index) { port.incident (bVec[index]); });
    }

    WDFMembers<T> wdf;

private:
    /** Calls fn (port, portIndex) for every child; children skip the up port's index. */
    template <typename Fn>
    void forEachPort (Fn&& fn) const
    {
        forEachPortImpl (std::forward<Fn> (fn), std::index_sequence_for<PortTypes...> {});
    }

    template <typename Fn, std::size_t... I>
    void forEachPortImpl (Fn&& fn, std::index_sequence<I...>) const
    {
        (fn (std::get<I> (downPorts), I < (std::size_t) UpPortIndex ? I : I + 1), ...);
    }

    std::tuple<PortTypes&...> downPorts;
    Matrix S {};
    ScatteringProduct<T, (std::size_t) numPorts> product;
    std::array<T, (std::size_t) numPorts> aVec {}, bVec {};
};

/** R-type adaptor at the root of a tree: no up port, every port is a child, in argument order.
    One sample (compute): b = S a with the waves the ports reflected in the previous sample, then
    for each port in order it receives b_k and its new reflected wave becomes a_k. So a change at a
    leaf first reaches the junction through the next sample's scattering.

    `ImpedanceCalculator::calcImpedance (adaptor)` writes S from the port resistances whenever one
    changes; S is all zero until then (a circuit is silent until it is first prepared). */
template <typename T, typename ImpedanceCalculator, typename... PortTypes>
class RootRtypeAdaptor final : public BaseWDF
{
public:
    static constexpr int numPorts = (int) sizeof...(PortTypes);
    using Matrix = std::array<std::array<T, (std::size_t) numPorts>, (std::size_t) numPorts>;

    explicit RootRtypeAdaptor (PortTypes&... ports) : portsTuple (ports...)
    {
        std::apply ([this] (auto&... p) { (p.connectToParent (this), ...); }, portsTuple);
    }

    void calcImpedance() override { ImpedanceCalculator::calcImpedance (*this); }

    std::array<T, (std::size_t) numPorts> getPortResistances() const noexcept
    {
        std::array<T, (std::size_t) numPorts> result {};
        forEachPort ([&result] (const auto& port, std::size_t index) { result[index] = port.wdf.R; });
        return result;
    }

    void setSMatrixData (const Matrix& matrix) noexcept
    {
        S = matrix;
        product.setMatrix (matrix);
    }
    const Matrix& getSMatrix() const noexcept { return S; }

    void compute() noexcept
    {
        product.multiply (aVec, bVec);
        forEachPort ([this] (auto& port, std::size_t index) {
            port.incident (bVec[index]);
            aVec[index] = port.reflected();
        });
    }

private:
    template <typename Fn>
    void forEachPort (Fn&& fn) const
    {
        forEachPortImpl (std::forward<Fn> (fn), std::index_sequence_for<PortTypes...> {});
    }

    template <typename Fn, std::size_t... I>
    void forEachPortImpl (Fn&& fn, std::index_sequence<I...>) const
    {
        (fn (std::get<I> (portsTuple), I), ...);
    }

    std::tuple<PortTypes&...> portsTuple;
    Matrix S {};
    ScatteringProduct<T, (std::size_t) numPorts> product;
    std::array<T, (std::size_t) numPorts> aVec {}, bVec {};
};
} // namespace chowdsp::wdft
