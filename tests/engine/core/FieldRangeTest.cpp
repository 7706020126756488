// Declared ranges on registered fields: clamped or replaced with a warning naming
// the file and the field, or rejected as broken data; values in range untouched.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/FieldRange.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Templates.h"

namespace eng {
namespace {

// One field for each way of handling a value out of range: count moves to the nearest bound, rate
// is replaced by 1, slot makes the load fail, and free has no range at all.
class RangedProbe : public ComponentOf<RangedProbe> {
public:
    static constexpr const char* TypeName = "RangedProbe";
    static void describe(Fields<RangedProbe>& f) {
        f.add("count", &RangedProbe::count, Range<int>{0, 10})
            .add("rate", &RangedProbe::rate, Range<float>{0.5f, 2.0f, OutOfRange::Replace, 1.0f})
            .add("slot", &RangedProbe::slot, Range<int>{0, 3, OutOfRange::Reject})
            .add("free", &RangedProbe::free);
    }
    // The defaults lie inside their ranges. A case that leaves a field out expects to find them,
    // as with {"rate", 0}, where count stays 1.
    int count = 1;
    float rate = 1.0f;
    int slot = 0;
    float free = 0.0f;
};
// Registration lets the loader build this type from the "type" entry that the test adds to the
// fields.
VEXLO_REGISTER_COMPONENT(RangedProbe);

TEST(FieldRange, RegisteredFieldsAreRepairedOrRejectedByName) {
    EngineConfig c;
    c.headless = true;
    Engine engine(c);
    struct Case {
        nlohmann::json fields;
        int count;
        float rate;
        const char* said;  // warning, or error when rejected
        bool rejected = false;
    };
    // The first case holds a rate of exactly 2, the upper bound, and a huge negative free value:
    // both must pass without a message. Where a value is repaired, the text must give the field's
    // path, the bound, the value read and the value used.
    const Case cases[] = {
        {{{"count", 4}, {"rate", 2.0}, {"free", -1e30}}, 4, 2.0f, ""},
        {{{"count", -3}}, 0, 1.0f, "p.json: root.components[0].count below 0: -3 read; clamped to 0"},
        {{{"count", 1000000}}, 10, 1.0f, "root.components[0].count above 10: 1000000 read; clamped to 10"},
        {{{"rate", 0}}, 1, 1.0f, "root.components[0].rate below 0.5: 0 read; using 1"},
        {{{"rate", 1e38}}, 1, 1.0f, "rate above 2: 1e+38 read; using 1"},
        {{{"slot", 7}}, 1, 1.0f, "p.json: root.components[0].slot: above 3: 7 read; not a usable value", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.fields.dump());
        std::vector<std::string> lines;
        // The sink keeps a reference to this pass's lines, so it has to be removed before they go
        // out of scope.
        int sink = add_log_sink([&](LogLevel, const std::string& m) { lines.push_back(m); });
        nlohmann::json fields = k.fields;
        fields["type"] = "RangedProbe";
        try {
            // A rejected value throws from here, so the checks after it run for accepted cases
            // only. DataError is caught inside the loop, and the sink is still removed.
            auto go = object_from_json({{"name", "P"}, {"components", {fields}}}, "p.json");
            EXPECT_FALSE(k.rejected) << "accepted";
            auto* p = go->get_component<RangedProbe>();
            EXPECT_EQ(p->count, k.count);
            EXPECT_FLOAT_EQ(p->rate, k.rate);
            if (*k.said) {
                // Exactly one message, so one bad field does not warn twice.
                ASSERT_EQ(lines.size(), 1u);
                EXPECT_NE(lines[0].find(k.said), std::string::npos) << lines[0];
            } else {
                EXPECT_TRUE(lines.empty());
            }
        } catch (const DataError& e) {
            EXPECT_TRUE(k.rejected) << e.what();
            EXPECT_NE(std::string(e.what()).find(k.said), std::string::npos) << e.what();
        }
        remove_log_sink(sink);
    }
}

TEST(FieldRange, CheckRepairsNotANumberAndIntegerBounds) {
    float f = std::numeric_limits<float>::quiet_NaN();
    RangeCheck r = check_range(f, Range<float>{0.0f, 1.0f});
    EXPECT_FALSE(r.in_range);
    // NaN compares false with both bounds, so it needs handling of its own; here it ends up as 0,
    // the lower bound.
    EXPECT_EQ(f, 0.0f);
    int i = std::numeric_limits<int>::min();
    r = check_range(i, Range<int>{-5, 5});
    EXPECT_EQ(i, -5);
    // The value is repaired in place, but the message still shows what was read, even the smallest
    // int, which has no positive counterpart.
    EXPECT_EQ(r.message, "below -5: -2147483648 read; clamped to -5");
    // Bounds belong to the range: 5 is accepted for {-5, 5}.
    i = 5;
    EXPECT_TRUE(check_range(i, Range<int>{-5, 5}).in_range);
}

}  // namespace
}  // namespace eng
