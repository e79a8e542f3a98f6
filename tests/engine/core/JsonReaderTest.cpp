/*
 * Pins down how the JSON reader bounds its input and how typed fields refuse values they cannot
 * hold. The first half feeds text to ParseJson and ParseJsonOrThrow and expects length, depth and
 * syntax errors to come back as a reason in a string or as an exception. The second half starts
 * from Json values that are already parsed, lets FromJsonInPlace fill a struct through its Fields
 * method, and checks that a FieldError begins with the path of the offending field.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/JsonReader.h"

using namespace Engine;

namespace {

// Nested(2) gives "[[]]". The depth must not be negative, because the cast to size_t would turn it
// into a huge length.
std::string Nested(int depth, char open = '[', char close = ']') {
    return std::string(static_cast<size_t>(depth), open) + std::string(static_cast<size_t>(depth), close);
}

// NestedObjects(2) gives {"a":{"a":1}}. The innermost 1 adds no level, so the same bound applies
// here as to the empty arrays.
std::string NestedObjects(int depth) {
    std::string s;
    for (int k = 0; k < depth; ++k) s += "{\"a\":";
    s += "1";
    s += std::string(static_cast<size_t>(depth), '}');
    return s;
}

TEST(JsonReaderTest, NestingIsAcceptedUpToTheBoundAndRefusedBeyondIt) {
    struct Case {
        std::string text;
        bool ok;
    } cases[] = {
        {Nested(1), true},
        {Nested(JsonLimits::DefaultDepth), true},
        {Nested(JsonLimits::DefaultDepth + 1), false},
        {NestedObjects(JsonLimits::DefaultDepth), true},
        {NestedObjects(JsonLimits::DefaultDepth + 1), false},
        {Nested(70000), false},  // would overflow the stack in a copy or a dump
        {"[" + Nested(200) + ",1", false},
    };
    for (const auto& c : cases) {
        std::string error;
        auto j = ParseJson(c.text, &error);
        EXPECT_EQ(j.has_value(), c.ok) << c.text.size() << " bytes: " << error;
        if (c.ok) {
            // An accepted value must also pass the stand-alone depth check and survive being
            // written out again.
            EXPECT_TRUE(JsonDepthWithin(*j, JsonLimits::DefaultDepth));
            EXPECT_FALSE(j->dump().empty());
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(JsonReaderTest, LengthAndSyntaxAreRefusedWithAReason) {
    std::string error;
    // The quotes count too: 100 letters and two quotes make 102 bytes, past the limit of 50.
    EXPECT_FALSE(ParseJson("\"" + std::string(100, 'x') + "\"", &error, {.maxBytes = 50}));
    EXPECT_NE(error.find("longer than 50"), std::string::npos) << error;
    EXPECT_FALSE(ParseJson("{\"a\":", &error));
    EXPECT_NE(error.find("bad JSON"), std::string::npos) << error;
    EXPECT_THROW(ParseJsonOrThrow("[1,"), std::runtime_error);
    EXPECT_FALSE(ParseJson("[1e400]", &error)) << "a number no double holds";
    EXPECT_EQ(ParseJsonOrThrow("[1,2]").size(), 2u);
    // The limit is inclusive: ten arrays inside one another fail a limit of 9 and pass a limit of
    // 10.
    EXPECT_FALSE(JsonDepthWithin(Json::parse(Nested(10)), 9));
    EXPECT_TRUE(JsonDepthWithin(Json::parse(Nested(10)), 10));
}

struct Numbers {
    int whole = 7;
    uint8_t small = 7;
    int64_t wide = 7;
    float ratio = 0.5f;
    double exact = 0.25;
    bool flag = false;
    void Fields(FieldVisitor& f) {
        f("whole", whole);
        f("small", small);
        f("wide", wide);
        f("ratio", ratio);
        f("exact", exact);
        f("flag", flag);
    }
};

TEST(FieldNumbersTest, EveryNumberIsRangeCheckedForItsField) {
    struct Case {
        const char* json;
        bool ok;
        const char* field;  // named in the error
    } cases[] = {
        {R"({"whole": 2147483647, "small": 255, "wide": -9223372036854775808})", true, ""},
        {R"({"whole": -2147483648, "small": 0, "wide": 9223372036854775807})", true, ""},
        {R"({"whole": 12.0})", true, ""},
        {R"({"whole": 3000000000})", false, "whole"},
        {R"({"whole": -2147483649})", false, "whole"},
        {R"({"whole": 5.2e55})", false, "whole"},
        {R"({"whole": 12.9})", false, "whole"},
        {R"({"whole": "12"})", false, "whole"},
        {R"({"whole": true})", false, "whole"},
        {R"({"small": 256})", false, "small"},
        {R"({"small": -1})", false, "small"},
        {R"({"wide": 18446744073709551615})", false, "wide"},
        {R"({"wide": 9.3e18})", false, "wide"},
        {R"({"ratio": 3.4e38})", true, ""},
        {R"({"ratio": 8e38})", false, "ratio"},
        {R"({"ratio": -1e39})", false, "ratio"},
        {R"({"ratio": null})", false, "ratio"},
        {R"({"exact": 1e308})", true, ""},
        {R"({"flag": 1})", false, "flag"},
    };
    for (const auto& c : cases) {
        Numbers n;
        Json j = Json::parse(c.json);
        if (c.ok) {
            EXPECT_NO_THROW(FromJsonInPlace(j, n)) << c.json;
        } else {
            try {
                FromJsonInPlace(j, n);
                ADD_FAILURE() << c.json << " was accepted";
            } catch (const FieldError& e) {
                // Searching backwards from position 0 can match only at the start, so the message
                // must begin with the field's name and a colon.
                EXPECT_EQ(std::string(e.what()).rfind(std::string(c.field) + ":", 0), 0u) << c.json << ": " << e.what();
            }
        }
    }
    Numbers n;
    FromJsonInPlace(Json::parse(R"({"whole": -2147483648, "small": 200, "ratio": 0.1, "wide": 12.0})"), n);
    EXPECT_EQ(n.whole, INT32_MIN);
    EXPECT_EQ(n.small, 200);
    EXPECT_FLOAT_EQ(n.ratio, 0.1f);
    EXPECT_EQ(n.wide, 12);
}

struct Outer {
    std::vector<Numbers> list;
    Vec2 at{};
    void Fields(FieldVisitor& f) {
        f("list", list);
        f("at", at);
    }
};

TEST(FieldNumbersTest, AnErrorInsideAListOrPointNamesThePath) {
    Outer o;
    try {
        FromJsonInPlace(Json::parse(R"({"list": [{}, {"whole": 1e10}]})"), o);
        ADD_FAILURE();
    } catch (const FieldError& e) {
        // The empty object at index 0 is accepted, so the path names index 1, then the field whose
        // int cannot hold 1e10.
        EXPECT_EQ(std::string(e.what()).rfind("list[1]: whole: ", 0), 0u) << e.what();
    }
    // A point's parts are range-checked as well: 1e39 is too large for a float.
    EXPECT_THROW(FromJsonInPlace(Json::parse(R"({"at": [1, 1e39]})"), o), FieldError);
    EXPECT_THROW(FromJsonInPlace(Json::parse(R"({"list": 5})"), o), FieldError) << "a number is not a list";
    EXPECT_THROW(FromJsonInPlace(Json::parse(R"({"at": {"x": 1}})"), o), FieldError);
}

}  // namespace
