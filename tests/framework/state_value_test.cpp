/*
 * Tests chowdsp::StateValue over a bool, a double, an enum, an atomic uint32_t, a JSON document
 * and an 18-string array, and also tests chowdsp::NonParamState, which holds values by name. A
 * value starts at its default. It signals through changeBroadcaster only when assignment, reset or
 * deserialize_json really changes it, and only after the new value is stored. It round-trips
 * through JSON text, and on wrong JSON it throws and keeps its value. NonParamState writes one
 * JSON member per value, reads named members and resets the rest, and also reads an older flat
 * list through legacy_deserialize.
 */
#include "framework/state_value.h"

#include <gtest/gtest.h>

namespace state_value_test
{
enum class Drum
{
    First,
    Second,
    Third,
    Fourth,
};

using Names = std::array<std::string, 18>;

// Builds a Names array with all 18 entries set to text, so tests can compare whole arrays or
// change a single entry.
Names namesWith (const std::string& text)
{
    Names names;
    names.fill (text);
    return names;
}

/** Counts the change signals of one value. */
struct SignalCounter
{
    // The counter holds a scoped connection, so it disconnects when destroyed; each test declares
    // the value first, so the counter is destroyed before it.
    explicit SignalCounter (chowdsp::StateValueBase& value)
        : connection (value.changeBroadcaster.connect ([this] { ++count; }))
    {
    }

    int count = 0;
    rocket::scoped_connection connection;
};

TEST (StateValue, StartsAtItsDefault)
{
    chowdsp::StateValue<double> size { "editor_size", 0.633 };
    chowdsp::StateValue<bool> flag { "flag", true };
    chowdsp::StateValue<Drum> drum { "edit_voice", Drum::Third };
    // The atomic value is built from a plain uint32_t and read back through get().
    chowdsp::StateValue<std::atomic<uint32_t>> bits { "bits", 5u };
    chowdsp::StateValue<nlohmann::json> doc { "doc", nlohmann::json {} };
    chowdsp::StateValue<Names> names { "names", namesWith ("init") };

    EXPECT_EQ (size.name, "editor_size");
    EXPECT_EQ (size.get(), 0.633);
    EXPECT_TRUE (flag.get());
    EXPECT_EQ (drum.get(), Drum::Third);
    EXPECT_EQ (bits.get(), 5u);
    // A default of nlohmann::json {} is a null document.
    EXPECT_TRUE (doc.get().is_null());
    EXPECT_EQ (names.get(), namesWith ("init"));
}

TEST (StateValue, SignalsOnlyARealChange)
{
    chowdsp::StateValue<double> value { "v", 0.5 };
    SignalCounter counter { value };

    // Assigning the value already held, and resetting while at the default, both leave the count
    // at zero.
    value = 0.5;
    EXPECT_EQ (counter.count, 0);
    value.reset();
    EXPECT_EQ (counter.count, 0);

    value = 0.75;
    EXPECT_EQ (counter.count, 1);
    value = 0.75;
    EXPECT_EQ (counter.count, 1);
    // reset takes 0.75 back to the default 0.5, which is a change, so the count reaches 2.
    value.reset();
    EXPECT_EQ (counter.count, 2);
    EXPECT_EQ (value.get(), 0.5);

    // Reading in the value already held is not a change either.
    value.deserialize_json (0.5);
    EXPECT_EQ (counter.count, 2);
}

TEST (StateValue, SignalsAfterTheValueChanged)
{
    chowdsp::StateValue<std::atomic<uint32_t>> bits { "bits", 0u };
    uint32_t seen = 99;
    // The slot reads get(), so seeing 6 proves the new value is stored before the signal fires.
    rocket::scoped_connection c = bits.changeBroadcaster.connect ([&] { seen = bits.get(); });
    bits = 6u;
    EXPECT_EQ (seen, 6u);
}

TEST (StateValue, ArrayAndDocumentCompareWhole)
{
    chowdsp::StateValue<Names> names { "names", namesWith ("init") };
    chowdsp::StateValue<nlohmann::json> doc { "doc", nlohmann::json {} };
    SignalCounter nameSignals { names }, docSignals { doc };

    // Arrays compare whole: assigning equal contents is silent, changing only entry 17 signals
    // once, and repeating that assignment is silent again.
    names = namesWith ("init");
    auto changed = namesWith ("init");
    changed[17] = "Deep";
    names = changed;
    names = changed;
    EXPECT_EQ (nameSignals.count, 1);

    // The document also compares by content: null to {a:1} signals, the repeat is silent, and
    // {a:2} signals again, which gives 2.
    doc = nlohmann::json { { "a", 1 } };
    doc = nlohmann::json { { "a", 1 } };
    doc = nlohmann::json { { "a", 2 } };
    EXPECT_EQ (docSignals.count, 2);
}

TEST (StateValue, JsonRoundTripOfEachKind)
{
    chowdsp::StateValue<bool> flag { "flag", true };
    chowdsp::StateValue<double> size { "size", 0.5 };
    chowdsp::StateValue<Drum> drum { "drum", Drum::First };
    chowdsp::StateValue<std::atomic<uint32_t>> bits { "bits", 0u };
    chowdsp::StateValue<nlohmann::json> doc { "doc", nlohmann::json {} };
    chowdsp::StateValue<Names> names { "names", namesWith ("init") };

    flag = false;
    size = 0.633;
    drum = Drum::Fourth;
    // 0x20005 is above 16 bits, so the round trip shows that the full 32-bit value survives.
    bits = 0x20005u;
    doc = nlohmann::json { { "name", "Kit" }, { "values", { 1, 2, 3 } } };
    auto someNames = namesWith ("init");
    someNames[3] = "Snappy";
    names = someNames;

    EXPECT_EQ (flag.serialize_json(), nlohmann::json (false));
    EXPECT_TRUE (size.serialize_json().is_number_float());
    EXPECT_EQ (size.serialize_json().get<double>(), 0.633);
    EXPECT_TRUE (drum.serialize_json().is_number_integer());
    // The enum is written as its underlying integer; Fourth is the fourth enumerator, so it is
    // written as 3.
    EXPECT_EQ (drum.serialize_json().get<int>(), 3);
    // The atomic value is written as an unsigned JSON number, not as a signed or float one.
    EXPECT_TRUE (bits.serialize_json().is_number_unsigned());
    EXPECT_EQ (bits.serialize_json().get<uint32_t>(), 0x20005u);
    EXPECT_EQ (doc.serialize_json(), doc.get());
    ASSERT_TRUE (names.serialize_json().is_array());
    EXPECT_EQ (names.serialize_json().size(), 18u);
    EXPECT_EQ (names.serialize_json()[3], "Snappy");

    // Through text and back into fresh values.
    chowdsp::StateValue<bool> flag2 { "flag", true };
    chowdsp::StateValue<double> size2 { "size", 0.5 };
    chowdsp::StateValue<Drum> drum2 { "drum", Drum::First };
    chowdsp::StateValue<std::atomic<uint32_t>> bits2 { "bits", 0u };
    chowdsp::StateValue<nlohmann::json> doc2 { "doc", nlohmann::json {} };
    chowdsp::StateValue<Names> names2 { "names", namesWith ("init") };

    // Each value goes through dump and parse, so the test covers JSON text and not only in-memory
    // objects.
    flag2.deserialize_json (nlohmann::json::parse (flag.serialize_json().dump()));
    size2.deserialize_json (nlohmann::json::parse (size.serialize_json().dump()));
    drum2.deserialize_json (nlohmann::json::parse (drum.serialize_json().dump()));
    bits2.deserialize_json (nlohmann::json::parse (bits.serialize_json().dump()));
    doc2.deserialize_json (nlohmann::json::parse (doc.serialize_json().dump()));
    names2.deserialize_json (nlohmann::json::parse (names.serialize_json().dump()));

    EXPECT_EQ (flag2.get(), false);
    EXPECT_EQ (size2.get(), 0.633);
    EXPECT_EQ (drum2.get(), Drum::Fourth);
    EXPECT_EQ (bits2.get(), 0x20005u);
    EXPECT_EQ (doc2.get(), doc.get());
    EXPECT_EQ (names2.get(), someNames);
}

TEST (StateValue, ReadsTheAcceptedJsonKinds)
{
    chowdsp::StateValue<double> number { "n", 0.5 };
    // A double accepts signed and unsigned integers as well as floats, converting them to 2.0 and
    // 7.0.
    number.deserialize_json (2);
    EXPECT_EQ (number.get(), 2.0);
    number.deserialize_json (7u);
    EXPECT_EQ (number.get(), 7.0);

    chowdsp::StateValue<Drum> drum { "d", Drum::First };
    struct DrumCase { nlohmann::json json; Drum expected; };
    // For the enum, floats are cut toward zero and integers of either sign kind index directly:
    // 3.9 reads as 3, Fourth, and 0.2 reads as 0, First.
    const DrumCase drumCases[] = { { 3.9, Drum::Fourth }, { 2, Drum::Third }, { 1u, Drum::Second }, { 0.2, Drum::First } };
    for (const auto& [json, expected] : drumCases)
    {
        drum.deserialize_json (json);
        EXPECT_EQ (drum.get(), expected) << json.dump();
    }

    chowdsp::StateValue<std::atomic<uint32_t>> bits { "b", 0u };
    struct BitsCase { nlohmann::json json; uint32_t expected; };
    // The atomic reads true as 1 and false as 0, cuts 5.7 to 5, and keeps only the low 32 bits of
    // a wider integer, so 0x1'0000'0003 reads as 3.
    const BitsCase bitsCases[] = { { true, 1u }, { false, 0u }, { 12, 12u }, { 0x1'0000'0003LL, 3u }, { 5.7, 5u } };
    for (const auto& [json, expected] : bitsCases)
    {
        bits.deserialize_json (json);
        EXPECT_EQ (bits.get(), expected) << json.dump();
    }

    chowdsp::StateValue<Names> names { "names", namesWith ("init") };
    auto nineteen = nlohmann::json::array();
    for (int i = 0; i < 19; ++i)
        nineteen.push_back ("p" + std::to_string (i));
    // An array longer than 18 fills only the 18 entries; the extra "p18" is dropped.
    names.deserialize_json (nineteen);
    EXPECT_EQ (names.get()[0], "p0");
    EXPECT_EQ (names.get()[17], "p17");
}

TEST (StateValue, WrongJsonThrowsAndKeepsTheValue)
{
    chowdsp::StateValue<bool> flag { "flag", true };
    chowdsp::StateValue<double> number { "n", 0.5 };
    chowdsp::StateValue<Drum> drum { "d", Drum::Second };
    chowdsp::StateValue<std::atomic<uint32_t>> bits { "b", 4u };
    chowdsp::StateValue<Names> names { "names", namesWith ("init") };
    SignalCounter s1 { flag }, s2 { number }, s3 { drum }, s4 { bits }, s5 { names };

    // A bool accepts only JSON booleans; a double rejects booleans and strings; the enum rejects
    // booleans; the atomic rejects strings even though it accepts booleans.
    EXPECT_THROW (flag.deserialize_json (1), nlohmann::json::type_error);
    EXPECT_THROW (number.deserialize_json (true), nlohmann::json::type_error);
    EXPECT_THROW (number.deserialize_json ("1"), nlohmann::json::type_error);
    EXPECT_THROW (drum.deserialize_json (true), nlohmann::json::type_error);
    EXPECT_THROW (bits.deserialize_json ("3"), nlohmann::json::type_error);
    EXPECT_THROW (names.deserialize_json (nlohmann::json::object()), nlohmann::json::type_error);

    auto seventeen = nlohmann::json::array();
    for (int i = 0; i < 17; ++i)
        seventeen.push_back ("x");
    // A list shorter than 18 throws out_of_range, and 18 entries with one number among them throw
    // type_error; the checks below show that neither left any entry changed.
    EXPECT_THROW (names.deserialize_json (seventeen), nlohmann::json::out_of_range);
    auto withNumber = seventeen;
    withNumber.push_back ("x");
    withNumber[5] = 5;
    EXPECT_THROW (names.deserialize_json (withNumber), nlohmann::json::type_error);

    EXPECT_TRUE (flag.get());
    EXPECT_EQ (number.get(), 0.5);
    EXPECT_EQ (drum.get(), Drum::Second);
    EXPECT_EQ (bits.get(), 4u);
    EXPECT_EQ (names.get(), namesWith ("init"));
    // None of the failed reads sent a signal.
    EXPECT_EQ (s1.count + s2.count + s3.count + s4.count + s5.count, 0);
}

struct TwoValues : chowdsp::NonParamState
{
    // Registers both values with the NonParamState base, so its static serialize and deserialize
    // functions reach them by name.
    TwoValues() { addStateValues ({ &number, &flag }); }

    chowdsp::StateValue<double> number { "number", 0.5 };
    chowdsp::StateValue<bool> flag { "flag", true };
};

TEST (NonParamState, WritesOneMemberPerValue)
{
    TwoValues state;
    state.number = 0.25;
    // Each registered value becomes one member, keyed by its name and holding its serialize_json
    // output.
    EXPECT_EQ (chowdsp::NonParamState::serialize_json (state), (nlohmann::json { { "flag", true }, { "number", 0.25 } }));
}

TEST (NonParamState, ReadsNamedValuesAndResetsTheOthers)
{
    TwoValues state;
    state.flag = false;
    SignalCounter numberSignals { state.number }, flagSignals { state.flag };

    // number is read as 1; flag is absent from the object, so it is reset from false to its
    // default true; the unknown member is ignored. Each change signals once.
    chowdsp::NonParamState::deserialize_json (nlohmann::json { { "number", 1 }, { "unknown", 3 } }, state);

    EXPECT_EQ (state.number.get(), 1.0);
    EXPECT_TRUE (state.flag.get());
    EXPECT_EQ (numberSignals.count, 1);
    EXPECT_EQ (flagSignals.count, 1);
}

TEST (NonParamState, NonObjectResetsEveryValue)
{
    // Null, an array, a number and a string are all non-objects, and each one resets both values
    // to their defaults.
    for (const auto& json : { nlohmann::json {}, nlohmann::json::array ({ 1, 2 }), nlohmann::json (4), nlohmann::json ("number") })
    {
        TwoValues state;
        state.number = 3.0;
        state.flag = false;
        chowdsp::NonParamState::deserialize_json (json, state);
        EXPECT_EQ (state.number.get(), 0.5) << json.dump();
        EXPECT_TRUE (state.flag.get()) << json.dump();
    }
}

TEST (NonParamState, StopsAtTheFirstValueThatFails)
{
    TwoValues state;
    state.flag = false;
    // A failing member throws out of deserialize_json; number keeps its default 0.5 because its
    // own read failed.
    EXPECT_THROW (chowdsp::NonParamState::deserialize_json (nlohmann::json { { "number", "x" } }, state), nlohmann::json::type_error);
    EXPECT_EQ (state.number.get(), 0.5);
    EXPECT_FALSE (state.flag.get()); // never reached, so not reset

    // Values are handled with number before flag: number takes 2.0 and keeps it even though flag's
    // 0 then throws.
    EXPECT_THROW (chowdsp::NonParamState::deserialize_json (nlohmann::json { { "number", 2.0 }, { "flag", 0 } }, state), nlohmann::json::type_error);
    EXPECT_EQ (state.number.get(), 2.0); // read before the failure
    EXPECT_FALSE (state.flag.get());
}

TEST (NonParamState, ReadsTheOlderFlatList)
{
    struct Case
    {
        const char* what;
        nlohmann::json pairs;
        double number;
        bool flag;
    };
    // Before each case: number 3.0, flag false (defaults 0.5 and true).
    const Case cases[] {
        { "one name read, the other reset", nlohmann::json::array ({ "number", 1 }), 1.0, true },
        { "both read", nlohmann::json::array ({ "flag", false, "number", 2.5 }), 2.5, false },
        { "no name matches: nothing reset", nlohmann::json::array ({ "other", 1 }), 3.0, false },
        { "empty list", nlohmann::json::array(), 3.0, false },
        { "odd list", nlohmann::json::array ({ "number", 1, "flag" }), 3.0, false },
        { "not an array", nlohmann::json { { "number", 1 } }, 3.0, false },
    };

    for (const auto& c : cases)
    {
        TwoValues state;
        state.number = 3.0;
        state.flag = false;
        // legacy_deserialize reads an array of alternating name and value entries. As the cases
        // show, it resets unmatched values only when at least one name matches, and an empty list,
        // an odd-length list or a non-array changes nothing.
        chowdsp::NonParamState::legacy_deserialize (c.pairs, state);
        EXPECT_EQ (state.number.get(), c.number) << c.what;
        EXPECT_EQ (state.flag.get(), c.flag) << c.what;
    }

    TwoValues state;
    // A name entry that is not a string throws type_error, and so does a value of the wrong kind
    // for its name.
    EXPECT_THROW (chowdsp::NonParamState::legacy_deserialize (nlohmann::json::array ({ 5, 1 }), state), nlohmann::json::type_error);
    EXPECT_THROW (chowdsp::NonParamState::legacy_deserialize (nlohmann::json::array ({ "flag", 1 }), state), nlohmann::json::type_error);
}
} // namespace state_value_test
