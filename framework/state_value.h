#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/signals.h"
#include "platform/version.h"

namespace chowdsp
{
/** A named value that belongs to a saved state but is not a host parameter. */
class StateValueBase
{
public:
    /** The name must be a literal (or otherwise outlive the value): it is not copied. */
    explicit StateValueBase (std::string_view valueName) : name (valueName) {}
    virtual ~StateValueBase() = default;

    virtual void reset() {}
    virtual nlohmann::json serialize_json() const { return {}; }
    virtual void deserialize_json (const nlohmann::json&) {}

    const std::string_view name;

    /** Fired after the current value has really changed, on the thread that changed it. */
    rocket::signal<void()> changeBroadcaster;

    StateValueBase (const StateValueBase&) = delete;
    StateValueBase& operator= (const StateValueBase&) = delete;
};

namespace state_value_detail
{
    template <typename T>
    struct ElementOf
    {
        using type = T;
    };

    template <typename T>
    struct ElementOf<std::atomic<T>>
    {
        using type = T;
    };

    [[noreturn]] void throwTypeError (const nlohmann::json& j, const char* expected);

    /** JSON form of each element kind. `from_json` throws the JSON library's error on a value of the
        wrong kind; it never touches the stored value. */
    template <typename E, typename = void>
    struct Json;

    template <>
    struct Json<bool>
    {
        static nlohmann::json to_json (bool v) { return v; }
        static bool from_json (const nlohmann::json& j) { return j.get<bool>(); }
    };

    template <>
    struct Json<double>
    {
        static nlohmann::json to_json (double v) { return v; }
        static double from_json (const nlohmann::json& j)
        {
            // The JSON library would turn a boolean into 0 or 1; a stored number must be a number.
            if (! j.is_number())
                throwTypeError (j, "number");
            return j.get<double>();
        }
    };

    template <>
    struct Json<uint32_t>
    {
        static nlohmann::json to_json (uint32_t v) { return v; }
        static uint32_t from_json (const nlohmann::json& j);
    };

    /** Enumerations are stored as their position: any integer (low 32 bits) or a number cut toward zero. */
    template <typename E>
    struct Json<E, std::enable_if_t<std::is_enum_v<E>>>
    {
        static nlohmann::json to_json (E v) { return static_cast<int> (v); }
        static E from_json (const nlohmann::json& j)
        {
            if (j.is_number_integer())
                return static_cast<E> (static_cast<int32_t> (static_cast<uint32_t> (j.get<int64_t>())));
            if (j.is_number_float())
                return static_cast<E> (static_cast<int32_t> (j.get<double>()));
            throwTypeError (j, "integer");
        }
    };

    template <>
    struct Json<nlohmann::json>
    {
        static nlohmann::json to_json (const nlohmann::json& v) { return v; }
        static nlohmann::json from_json (const nlohmann::json& j) { return j; }
    };

    /** A fixed list of texts: exactly N strings are read, further elements are ignored. */
    template <size_t N>
    struct Json<std::array<std::string, N>>
    {
        static nlohmann::json to_json (const std::array<std::string, N>& v) { return nlohmann::json (v); }
        static std::array<std::string, N> from_json (const nlohmann::json& j)
        {
            std::array<std::string, N> result;
            for (size_t i = 0; i < N; ++i)
                result[i] = j.at (i).template get<std::string>();
            return result;
        }
    };
} // namespace state_value_detail

/** A named value with a default. Every write compares with the current value and changes it (and
    fires the change signal) only on a real difference. An atomic stored type lets the audio thread
    read the value while the message thread writes it. */
template <typename T, typename Element = typename state_value_detail::ElementOf<T>::type>
class StateValue : public StateValueBase
{
    using JsonForm = state_value_detail::Json<Element>;
    static constexpr bool isAtomic = ! std::is_same_v<T, Element>;

public:
    using element_type = Element;

    StateValue (std::string_view valueName, Element defaultVal)
        : StateValueBase (valueName), defaultValue (defaultVal), currentValue (defaultValue)
    {
    }

    /** The current value (a sequentially consistent load for an atomic value). */
    Element get() const noexcept(std::is_trivially_copyable_v<Element>)
    {
        if constexpr (isAtomic)
            return currentValue.load();
        else
            return currentValue;
    }

    /** The current value itself, without a copy: for a large non-atomic value (a whole document)
        that is only read where it is written, on one thread. */
    const Element& view() const noexcept
        requires (! isAtomic)
    {
        return currentValue;
    }

    /** Stores the value and fires the change signal, unless it equals the current value. */
    void set (Element v)
    {
        if constexpr (isAtomic)
        {
            if (v == get())
                return;
        }
        else if (v == currentValue) // no copy of a large value just to compare
        {
            return;
        }

        if constexpr (isAtomic)
            currentValue.store (v);
        else
            currentValue = std::move (v);
        changeBroadcaster();
    }

    StateValue& operator= (Element v)
    {
        set (std::move (v));
        return *this;
    }

    void reset() override { set (defaultValue); }

    nlohmann::json serialize_json() const override { return JsonForm::to_json (get()); }

    /** Throws the JSON library's error when the JSON has the wrong kind; the value is then unchanged. */
    void deserialize_json (const nlohmann::json& j) override { set (JsonForm::from_json (j)); }

    const Element defaultValue;

private:
    T currentValue;
};

/** An ordered collection of named values, read and written as one JSON object. The values are members
    of the class derived from this one; the collection only points at them. */
class NonParamState
{
public:
    NonParamState() = default;
    virtual ~NonParamState() = default;

    /** Appends the values; this order decides the order in which a load reads, resets and signals them. */
    void addStateValues (std::initializer_list<StateValueBase*> newValues);

    const std::vector<StateValueBase*>& getValues() const noexcept { return values; }

    /** One member per registered value, keyed by its name. */
    static nlohmann::json serialize_json (const NonParamState& state);

    /** Reads every value named in the object and resets every other one; a non-object resets all.
        Stops at (and rethrows) the first value whose JSON has the wrong kind. */
    static void deserialize_json (const nlohmann::json& j, NonParamState& state);

    /** The older flat form: name, value, name, value, ... Every value whose name appears reads its
        value; when at least one name matched, every other value is reset, otherwise none is. An
        odd-sized list or a non-array reads and resets nothing. Throws the JSON library's type error
        for a name that is not a string, and whatever a value's reading throws. */
    static void legacy_deserialize (const nlohmann::json& pairs, NonParamState& state);

    /** Run after a state load with the version it was saved with; empty unless the owner installs one. */
    std::function<void (const Version&)> versionStreamingCallback;

    NonParamState (const NonParamState&) = delete;
    NonParamState& operator= (const NonParamState&) = delete;

private:
    std::vector<StateValueBase*> values;
};
} // namespace chowdsp
