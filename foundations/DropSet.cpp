/*
 * Picks an entry of a weighted table and turns it into a template, and reads and writes tables as
 * JSON. roll() relies on pick(), which walks drops in order, so reordering entries changes what a
 * given roll yields. The field codec finds sets by name in DataBase, so they must be there before
 * such fields are read.
 */
#include "foundations/DropSet.h"

#include <stdexcept>

#include "foundations/DataBase.h"

namespace vexlo {

const DropData* DropSet::pick(double value) const {
    int64_t total = 0;  // weights are int32; the sum must not overflow
    for (const auto& d : drops) total += d.percent_chance;
    // Nothing to weigh: only the roll of exactly 0 picks (the first entry).
    if (total <= 0 && value > 0) return nullptr;
    // With weights 70 and 30, value 0.75 starts at 75; the first entry leaves 5, the second -25
    // and is picked.
    double remainder = static_cast<double>(total) * value;
    for (const auto& d : drops) {
        remainder -= d.percent_chance;
        if (remainder <= 0) return &d;
    }
    return nullptr;
}

eng::GameObject* DropSet::roll(double value) const {
    const DropData* d = pick(value);
    return d ? d->Prefab() : nullptr;
}

DropSet DropSet::FromJson(const DesignDataReader& r) {
    r.expect_object();
    DropSet s;
    r.read("name", s.name);
    r.each("drops", [&](const DesignDataReader& e) { s.drops.push_back(DropData::FromJson(e)); });
    r.finish();
    return s;
}

nlohmann::json DropSet::ToJson() const {
    auto a = nlohmann::json::array();
    for (const auto& d : drops) a.push_back(d.ToJson());
    return {{"name", name}, {"drops", a}};
}

}  // namespace vexlo

namespace eng {

void FieldCodec<std::shared_ptr<vexlo::DropSet>>::read(std::shared_ptr<vexlo::DropSet>& v, const nlohmann::json& j,
                                                       LoadContext&) {
    // Null and an empty name both clear the field; write() produces null for an unset one.
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        v.reset();
        return;
    }
    if (!j.is_string()) throw std::invalid_argument("expected the name of a drop set");
    const std::string name = j.get<std::string>();
    v = vexlo::DataBase::Instance().FindDropSet(name);
    if (!v) throw std::invalid_argument("no drop set named '" + name + "'");
}

}  // namespace eng
