#pragma once

namespace chowdsp::wdft
{
/** The wave variables of one port: port resistance R and its conductance G, the incident wave a
    (arriving at the element from its parent) and the reflected wave b (leaving it). */
template <typename T>
struct WDFMembers
{
    T R = (T) 1.0e-9;
    T G = (T) 1.0 / R;
    T a = (T) 0;
    T b = (T) 0;
};

/** The voltage across any element: half the sum of its incident and reflected waves. */
template <typename Element>
auto voltage (const Element& element) noexcept
{
    return (element.wdf.a + element.wdf.b) * (decltype (element.wdf.a)) 0.5;
}

/** What every element and adaptor of a tree shares: a link to its parent and the rule by which a
    changed port resistance travels toward the root.

    The per-sample work (reflected, incident) is resolved at compile time on the concrete types;
    only impedance changes, which happen at block rate, go through the virtual calcImpedance.
    A tree holds references between its members, so an element is neither copied nor moved. */
class BaseWDF
{
public:
    BaseWDF() = default;
    virtual ~BaseWDF() = default;
    BaseWDF (const BaseWDF&) = delete;
    BaseWDF& operator= (const BaseWDF&) = delete;

    /** Recomputes this port's resistance (and what derives from it) from the element's value or
        from its children's resistances. */
    virtual void calcImpedance() = 0;

    /** Recomputes this port, then asks the parent to do the same, and so on up to the root.
        A parent whose recomputation is deferred ignores the notice; the deferral's end recomputes it. */
    void propagateImpedanceChange()
    {
        calcImpedance();
        if (parent != nullptr && ! parent->impedanceDeferred)
            parent->propagateImpedanceChange();
    }

    void connectToParent (BaseWDF* newParent) noexcept { parent = newParent; }

    /** While set, change notices from the children are ignored (see ScopedDeferImpedancePropagation). */
    void setImpedancePropagationDeferred (bool shouldDefer) noexcept { impedanceDeferred = shouldDefer; }
    bool isImpedancePropagationDeferred() const noexcept { return impedanceDeferred; }

private:
    BaseWDF* parent = nullptr;
    bool impedanceDeferred = false;
};
} // namespace chowdsp::wdft
