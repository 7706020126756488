/*
 * Builds action maps, actions, bindings and control schemes from JSON, answers lookups across the
 * maps, and saves and reloads binding overrides. Parsing goes top down through small field readers
 * that give a default for an absent or null field and throw on a wrong type, so the caller gets a
 * complete asset or an exception. Within a map, actions are added before bindings, because a
 * binding is linked to its action at the moment it is added. The asset owns its maps, and they
 * point back to it to read the asset-wide binding mask and device list. Changing either one only
 * marks the maps dirty; controls are resolved again later.
 */
#include "engine/input/InputActionAsset.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/input/InputDevice.h"

namespace eng {
namespace {

using nlohmann::json;

// An absent field and an explicit null both read as empty text, so callers that need a value, such
// as a map's name, test for empty themselves. The where argument serves only the error message.
std::string text_field(const json& j, const char* key, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return {};
    if (!it->is_string()) throw std::runtime_error("input asset: " + where + ": field '" + key + "' is not a text");
    return it->get<std::string>();
}

// Strict about the type: a number 1 or the text "true" throws instead of being converted.
bool bool_field(const json& j, const char* key, bool fallback, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return fallback;
    if (!it->is_boolean()) throw std::runtime_error("input asset: " + where + ": field '" + key + "' is not a boolean");
    return it->get<bool>();
}

// Returns a reference, either into j or to a shared empty list, so callers can loop without a
// special case for a missing field. The parsed document must outlive that reference.
const json& array_field(const json& j, const char* key, const std::string& where) {
    static const json empty = json::array();
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return empty;
    if (!it->is_array()) throw std::runtime_error("input asset: " + where + ": field '" + key + "' is not a list");
    return *it;
}

// A missing type counts as Value. An unknown one throws, so a misspelt type cannot slip in as the
// default.
InputActionType parse_type(const std::string& t, const std::string& where) {
    if (t.empty() || InputDevice::same_name(t, "Value")) return InputActionType::Value;
    if (InputDevice::same_name(t, "Button")) return InputActionType::Button;
    if (InputDevice::same_name(t, "PassThrough")) return InputActionType::PassThrough;
    throw std::runtime_error("input asset: " + where + ": unknown action type '" + t + "'");
}

}  // namespace

InputActionAsset::InputActionAsset(std::string name) : name_(std::move(name)) {}

InputActionAsset::~InputActionAsset() {
    // Maps go first, while the asset they point at still exists.
    maps_.clear();
}

std::unique_ptr<InputActionAsset> InputActionAsset::from_json(std::string_view text) {
    // The last argument turns off the parser's own exceptions: malformed text gives a discarded
    // value, which the next line reports as std::runtime_error.
    json root = json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) throw std::runtime_error("input asset: not a JSON object");
    auto asset = std::make_unique<InputActionAsset>(text_field(root, "name", "asset"));
    for (const json& m : array_field(root, "maps", "asset")) {
        if (!m.is_object()) throw std::runtime_error("input asset: a map is not an object");
        std::string mname = text_field(m, "name", "map");
        std::string where = "map '" + mname + "'";
        if (mname.empty()) throw std::runtime_error("input asset: a map has no name");
        // The lookup matches ids as well as names, so a map named like an earlier map's id is
        // rejected too.
        if (asset->find_action_map(mname)) throw std::runtime_error("input asset: " + where + " is defined twice");
        InputActionMap& map = asset->add_map(mname, text_field(m, "id", where));
        for (const json& a : array_field(m, "actions", where)) {
            if (!a.is_object()) throw std::runtime_error("input asset: " + where + ": an action is not an object");
            std::string aname = text_field(a, "name", where);
            std::string awhere = where + " action '" + aname + "'";
            if (aname.empty()) throw std::runtime_error("input asset: " + where + ": an action has no name");
            if (map.find_action(aname)) throw std::runtime_error("input asset: " + awhere + " is defined twice");
            InputAction& act = map.add_action(aname, text_field(a, "id", awhere),
                                              parse_type(text_field(a, "type", awhere), awhere),
                                              text_field(a, "expectedControlType", awhere));
            act.set_processors(text_field(a, "processors", awhere));
            act.set_interactions(text_field(a, "interactions", awhere));
            // Without the field, Value actions check the initial state and Button and PassThrough
            // actions do not, so the type has to be known first.
            act.set_initial_state_check(
                bool_field(a, "initialStateCheck", act.type() == InputActionType::Value, awhere));
        }
        // True while a composite part may follow. For the sequence head, part, part, plain, part,
        // the plain binding clears it and the last part throws. It starts over for each map, so a
        // composite cannot run on from one map into the next.
        bool after_composite = false;
        for (const json& b : array_field(m, "bindings", where)) {
            if (!b.is_object()) throw std::runtime_error("input asset: " + where + ": a binding is not an object");
            InputBinding bind;
            bind.name = text_field(b, "name", where);
            bind.id = text_field(b, "id", where);
            std::string bwhere = where + " binding '" + bind.id + "'";
            bind.path = text_field(b, "path", bwhere);
            bind.interactions = text_field(b, "interactions", bwhere);
            bind.processors = text_field(b, "processors", bwhere);
            bind.groups = text_field(b, "groups", bwhere);
            bind.action = text_field(b, "action", bwhere);
            bind.is_composite = bool_field(b, "isComposite", false, bwhere);
            bind.is_part_of_composite = bool_field(b, "isPartOfComposite", false, bwhere);
            if (bind.is_part_of_composite && !after_composite)
                throw std::runtime_error("input asset: " + bwhere + ": a composite part without its composite");
            after_composite = bind.is_composite || (after_composite && bind.is_part_of_composite);
            map.add_binding(std::move(bind));
        }
    }
    for (const json& s : array_field(root, "controlSchemes", "asset")) {
        if (!s.is_object()) throw std::runtime_error("input asset: a control scheme is not an object");
        InputControlScheme scheme;
        scheme.name = text_field(s, "name", "control scheme");
        std::string where = "control scheme '" + scheme.name + "'";
        scheme.binding_group = text_field(s, "bindingGroup", where);
        for (const json& d : array_field(s, "devices", where)) {
            if (!d.is_object()) throw std::runtime_error("input asset: " + where + ": a device is not an object");
            scheme.devices.push_back({text_field(d, "devicePath", where), bool_field(d, "isOptional", false, where),
                                      bool_field(d, "isOR", false, where)});
        }
        asset->add_control_scheme(std::move(scheme));
    }
    return asset;
}

// Maps are held by pointer, so the returned reference stays good when later maps make the list
// grow.
InputActionMap& InputActionAsset::add_map(std::string name, std::string id) {
    maps_.push_back(std::make_unique<InputActionMap>(std::move(name), std::move(id), this));
    return *maps_.back();
}

InputActionMap* InputActionAsset::find_action_map(std::string_view name_or_id) const {
    for (auto& m : maps_)
        if (InputDevice::same_name(m->name(), name_or_id) || InputDevice::same_name(m->id(), name_or_id))
            return m.get();
    return nullptr;
}

// "Play/Move" is split at the first slash and searched only in map "Play"; there is no fallback to
// the other maps. Without a slash the maps are tried in order, so when two maps have an action of
// the same name the earlier map wins.
InputAction* InputActionAsset::find_action(std::string_view name_or_id) const {
    size_t slash = name_or_id.find('/');
    if (slash != std::string_view::npos) {
        InputActionMap* m = find_action_map(name_or_id.substr(0, slash));
        return m ? m->find_action(name_or_id.substr(slash + 1)) : nullptr;
    }
    for (auto& m : maps_)
        if (InputAction* a = m->find_action(name_or_id)) return a;
    return nullptr;
}

std::vector<InputAction*> InputActionAsset::actions() const {
    std::vector<InputAction*> out;
    for (auto& m : maps_)
        for (auto& a : m->actions()) out.push_back(a.get());
    return out;
}

// Compares map addresses, not names, so an action from another asset built from the same JSON is
// not contained.
bool InputActionAsset::contains(const InputAction& action) const {
    for (auto& m : maps_)
        if (&action.action_map() == m.get()) return true;
    return false;
}

// The pointers lead into the maps' own binding lists, so don't keep them across a call that adds
// bindings.
std::vector<const InputBinding*> InputActionAsset::bindings() const {
    std::vector<const InputBinding*> out;
    for (auto& m : maps_)
        for (auto& b : m->bindings()) out.push_back(&b);
    return out;
}

// The result counts within the action's own bindings, not the map's: with binding indices {4, 5,
// 7}, a match on map binding 7 returns 2. The search goes action by action, so a binding linked to
// no action is not found. The action pointer is null whenever the result is -1.
int InputActionAsset::find_binding(const InputBinding& mask, InputAction*& action) const {
    action = nullptr;
    for (auto& m : maps_)
        for (auto& a : m->actions()) {
            const auto& idx = a->binding_indices();
            for (size_t k = 0; k < idx.size(); ++k)
                if (m->bindings()[static_cast<size_t>(idx[k])].matches(mask)) {
                    action = a.get();
                    return static_cast<int>(k);
                }
        }
    return -1;
}

int InputActionAsset::find_control_scheme(std::string_view name) const {
    for (size_t i = 0; i < schemes_.size(); ++i)
        if (InputDevice::same_name(schemes_[i].name, name)) return static_cast<int>(i);
    return -1;
}

// Maps that are already enabled return at once, so a second call does not arm their initial state
// checks again.
void InputActionAsset::enable() {
    for (size_t i = 0; i < maps_.size(); ++i) maps_[i]->enable();
}

void InputActionAsset::disable() {
    // Taken before the loop because canceled handlers run inside disable and may destroy this
    // asset; afterwards only the local id may be used to find out.
    ObjectId self = Object::id();
    for (size_t i = 0; i < maps_.size(); ++i) {
        maps_[i]->disable();
        if (!Object::lookup(self)) return;  // a handler destroyed the asset
    }
}

bool InputActionAsset::enabled() const {
    for (auto& m : maps_)
        if (m->enabled()) return true;
    return false;
}

// A binding must pass this mask and its map's own mask. An empty optional lifts the asset-wide
// limit.
void InputActionAsset::set_binding_mask(std::optional<InputBinding> mask) {
    mask_ = std::move(mask);
    for (auto& m : maps_) m->mark_dirty();
}

// An empty optional admits every device, while a present but empty list admits none.
void InputActionAsset::set_devices(std::optional<std::vector<uint32_t>> ids) {
    devices_ = std::move(ids);
    for (auto& m : maps_) m->mark_dirty();
}

// Replaces only the path: the binding's current interaction and processor overrides are passed
// back in, since the map's method overwrites all three together.
bool InputActionAsset::apply_binding_override(std::string_view binding_id, std::string path) {
    for (auto& m : maps_) {
        int index = m->find_binding_index(binding_id);
        if (index < 0) continue;
        const InputBinding& b = m->bindings()[static_cast<size_t>(index)];
        m->apply_binding_override(index, std::move(path), b.override_interactions, b.override_processors);
        return true;
    }
    return false;
}

// Writes only bindings that have an override; with none the result is {"bindings":[]}. Loading
// finds bindings by id alone, so the action text does not affect where an override lands.
std::string InputActionAsset::save_binding_overrides_as_json() const {
    json list = json::array();
    for (auto& m : maps_)
        for (auto& b : m->bindings()) {
            if (!b.has_overrides()) continue;
            list.push_back({{"action", m->name() + "/" + b.action},
                            {"id", b.id},
                            {"path", b.override_path},
                            {"interactions", b.override_interactions},
                            {"processors", b.override_processors}});
        }
    return json{{"bindings", list}}.dump();
}

bool InputActionAsset::load_binding_overrides_from_json(std::string_view text, bool remove_existing) {
    json root = json::parse(text.begin(), text.end(), nullptr, false);
    auto it = root.is_object() ? root.find("bindings") : root.end();
    // All checks on the document as a whole come before the removal below, so rejected text cannot
    // wipe the current overrides.
    if (root.is_discarded() || !root.is_object() || (it != root.end() && !it->is_array())) {
        log_warning("input: stored binding overrides are not valid JSON; ignored");
        return false;
    }
    if (remove_existing) remove_all_binding_overrides();
    // An object without a "bindings" list is valid and holds no overrides: existing ones are still
    // cleared when asked, and the call succeeds.
    if (it == root.end()) return true;
    for (const json& e : *it) {
        // More lenient than text_field: a missing or non-text field reads as empty, so one bad
        // field does not stop the load. It is called only after the entry proves to be an object.
        auto text_of = [&](const char* key) -> std::string {
            auto f = e.find(key);
            return f != e.end() && f->is_string() ? f->get<std::string>() : std::string();
        };
        if (!e.is_object()) {
            log_warning("input: a stored binding override is not an object; skipped");
            continue;
        }
        std::string id = text_of("id");
        bool applied = false;
        for (auto& m : maps_) {
            // An entry without an id skips the lookup, where it could otherwise match a binding
            // whose id is blank.
            int index = id.empty() ? -1 : m->find_binding_index(id);
            if (index < 0) continue;
            // All three fields are replaced, so a field missing from the entry clears that
            // override even when remove_existing is false.
            m->apply_binding_override(index, text_of("path"), text_of("interactions"), text_of("processors"));
            applied = true;
            break;
        }
        if (!applied) log_warning("input: stored binding override for unknown binding '" + id + "' skipped");
    }
    for (auto& m : maps_) m->mark_dirty();
    return true;
}

void InputActionAsset::remove_all_binding_overrides() {
    for (auto& m : maps_) m->remove_all_binding_overrides();
}

}  // namespace eng
