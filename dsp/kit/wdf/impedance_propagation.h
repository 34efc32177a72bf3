#pragma once

#include "dsp/kit/wdf/base_wdf.h"

#include <tuple>

namespace chowdsp::wdft
{
/** Defers impedance recomputation at one or more adaptors for the life of the scope.

    Setting several element values one after another would otherwise recompute the adaptor (for an
    R-type adaptor, its whole scattering matrix) once per changed value. Inside the scope each
    element still recomputes its own port resistance, but the deferred adaptors ignore the notices;
    when the scope ends each of them recomputes once, whether or not anything changed. The change
    does not travel further up from there: adaptors above keep their resistances until the next
    full propagation (a capacitor's preparation, for instance).

        {
            ScopedDeferImpedancePropagation deferral { rtype };
            rfb.setResistanceValue (newRfb);
            c1.setCapacitanceValue (newC);
        } // rtype recomputes here, once */
template <typename... Elements>
class ScopedDeferImpedancePropagation
{
public:
    explicit ScopedDeferImpedancePropagation (Elements&... deferredElements) noexcept
        : elements (deferredElements...)
    {
        std::apply ([] (auto&... e) { (e.setImpedancePropagationDeferred (true), ...); }, elements);
    }

    ~ScopedDeferImpedancePropagation()
    {
        std::apply ([] (auto&... e) {
            (e.setImpedancePropagationDeferred (false), ...);
            (e.calcImpedance(), ...);
        },
                    elements);
    }

    ScopedDeferImpedancePropagation (const ScopedDeferImpedancePropagation&) = delete;
    ScopedDeferImpedancePropagation& operator= (const ScopedDeferImpedancePropagation&) = delete;

private:
    std::tuple<Elements&...> elements;
};
} // namespace chowdsp::wdft
