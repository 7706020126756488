/*
 * Checks weighted drop tables. A value from 0 to 1 picks an entry by walking the weights, and the
 * prefab name of that entry is looked up among the engine's templates; pick() gives the entry,
 * roll() the template or null. Components in templates refer to a table by its name in the
 * database instance. That instance and the weapons stream are global, so the tests clear the one
 * and compare the other with its earlier count.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Templates.h"
#include "foundations/DataBase.h"
#include "foundations/DropSet.h"
#include "foundations/NetworkLogic.h"

using namespace vexlo;

namespace {

DropData entry(const char* name, const char* prefab, int weight) {
    DropData d;
    d.name = name;
    d.prefab = prefab;
    d.percent_chance = weight;
    return d;
}

class DropSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<eng::Engine>();
        // The engine takes ownership; the plain pointers are kept to compare with what roll()
        // returns.
        b_ = &engine_->templates().add("DropB", std::make_unique<eng::GameObject>("DropB"));
        c_ = &engine_->templates().add("DropC", std::make_unique<eng::GameObject>("DropC"));
        set_.drops = {entry("A", "", 10), entry("B", "DropB", 30), entry("C", "DropC", 60)};
    }
    std::unique_ptr<eng::Engine> engine_;
    eng::GameObject* b_ = nullptr;
    eng::GameObject* c_ = nullptr;
    DropSet set_;
};

}  // namespace

TEST_F(DropSetTest, WeightedWalkWithTiesToTheEarlierEntry) {
    struct Case {
        double value;
        const char* entry;  // nullptr: no entry
    };
    // The weights 10, 30 and 60 add up to 10, 40 and 100. So 0.1 still falls to A and 0.4 to B,
    // while 0.41 is past 40 and goes to C.
    const Case cases[] = {{0.0, "A"}, {0.05, "A"}, {0.1, "A"}, {0.2, "B"}, {0.4, "B"}, {0.41, "C"}, {0.999, "C"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const DropData* d = set_.pick(c.value);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->name, c.entry);
    }
    EXPECT_EQ(set_.roll(0.05), nullptr);  // the empty entry is a roll of nothing
    EXPECT_EQ(set_.roll(0.2), b_);
    EXPECT_EQ(set_.roll(0.41), c_);
}

TEST_F(DropSetTest, EmptyTablesZeroWeightsAndMissingTemplates) {
    DropSet empty;
    EXPECT_EQ(empty.pick(0.5), nullptr);
    DropSet zero;
    zero.drops = {entry("Z1", "DropB", 0), entry("Z2", "DropC", 0)};
    // A value above 0 lies past both zero weights, so no entry is picked.
    EXPECT_EQ(zero.pick(0.5), nullptr);
    EXPECT_EQ(zero.roll(0.0), b_);  // at 0 the first entry wins whatever its weight
    DropSet front;
    front.drops = {entry("Z", "DropB", 0), entry("W", "DropC", 5)};
    // Half of the total 5 is 2.5, which is past Z's 0 and within W's 5.
    EXPECT_EQ(front.pick(0.5)->name, "W");

    DropSet missing;
    missing.drops = {entry("Ghost", "NoSuchTemplate", 1)};
    // An unknown template gives null just as an empty prefab does, so the caller cannot tell the
    // two apart.
    EXPECT_EQ(missing.roll(0.5), nullptr);
}

TEST_F(DropSetTest, RollsFromANamedStreamTakeOneDraw) {
    Random stream(0);
    // The same seed as stream: replay supplies the value that the roll on stream is expected to
    // use.
    Random replay(0);
    for (int i = 0; i < 20; ++i) {
        const double v = replay.NextDouble();
        EXPECT_EQ(set_.roll(stream), set_.roll(v));
    }
    EXPECT_EQ(stream.draws(), 20u);
    // This stream is global and other code may have drawn from it, so the difference counts, not
    // the total.
    const uint64_t before = NetworkLogic::weapons_random.draws();
    set_.roll(NetworkLogic::weapons_random);
    EXPECT_EQ(NetworkLogic::weapons_random.draws(), before + 1);
}

namespace {
// A component just for this test, with a drop set as a described field, so that JSON can name one.
class DropHolder : public eng::ComponentOf<DropHolder> {
public:
    static constexpr const char* TypeName = "TestDropHolder";
    static void describe(eng::Fields<DropHolder>& f) { f.add("dropset", &DropHolder::dropset); }
    std::shared_ptr<DropSet> dropset;
};
VEXLO_REGISTER_COMPONENT(DropHolder);
}  // namespace

TEST_F(DropSetTest, TemplatesNameDropSetsOfTheRegistry) {
    auto db = std::make_shared<DataBase>();
    auto common = std::make_shared<DropSet>(set_);
    common->name = "Common";
    db->dropSets.push_back(common);
    // Must come before make(), because the name is resolved while the object is being read.
    DataBase::SetInstance(db);
    auto make = [](const char* set) {
        return eng::object_from_json(
            nlohmann::json{{"name", "Bat"}, {"components", {{{"type", "TestDropHolder"}, {"dropset", set}}}}},
            "bat.json");
    };
    auto bat = make("Common");
    // The pointers are equal: the component shares the registry's drop set and holds no copy.
    EXPECT_EQ(bat->get_component<DropHolder>()->dropset, common);
    try {
        make("Comon");
        ADD_FAILURE() << "no error";
    } catch (const eng::DataError& e) {
        // The message has to lead to the mistake, so it must hold the file as well as the field
        // and the wrong name.
        const std::string msg = e.what();
        EXPECT_NE(msg.find("bat.json"), std::string::npos) << msg;
        EXPECT_NE(msg.find("dropset: no drop set named 'Comon'"), std::string::npos) << msg;
    }
    // Leaves no database behind for the tests that run later in this process.
    DataBase::SetInstance(nullptr);
}
