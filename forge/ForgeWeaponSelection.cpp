/*
 * Lists the forged designs of the archetype picked in a dropdown and keeps the test hero carrying
 * a preview weapon built from the selected one. Selection is held as a design id, not a pointer,
 * because the design vectors grow and shrink while the screen is up. Changes to the list go
 * through RefreshList, which rebuilds the buttons, marks the active design and selects one;
 * selecting replaces the preview weapon. The editor works on that preview, and SaveModifications
 * copies it back into the design. start() must have finished before RefreshList does anything.
 */
#include "forge/ForgeWeaponSelection.h"

#include <algorithm>

#include "actors/ForgeBullet_Data.h"
#include "actors/ForgeManager.h"
#include "actors/PlayerLogic.h"
#include "actors/WeaponController.h"
#include "control/GameLogic.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "forge/ForgeDesignName.h"
#include "forge/ForgeTutorial.h"
#include "forge/ForgeWeaponCustomization.h"
#include "foundations/ExtensionMethods.h"
#include "foundations/LocalizationHelper.h"
#include "foundations/NotificationManager.h"
#include "foundations/SaveSystem.h"
#include "interface/kit/ButtonBehaviour.h"
#include "interface/kit/ConfirmWindow.h"
#include "presentation/SoundManager.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(ForgeWeaponSelection);

namespace {

// Looks at immediate children and takes the first match, so an object of the same name deeper in a
// button's hierarchy is not picked up. Null when there is none.
eng::GameObject* direct_child(eng::GameObject& go, const std::string& name) {
    for (size_t i = 0; i < go.transform().child_count(); ++i)
        if (go.transform().child_object(i).name() == name) return &go.transform().child_object(i);
    return nullptr;
}

template <class T>
T* first_below(eng::GameObject& go) {
    return go.get_component_in_children<T>(true);
}

}  // namespace

ForgeWeaponSelection::ForgeWeaponSelection() = default;
// Copies the base component alone. Button entries, references, the selection and the started flag
// begin at their defaults, so a copied screen has to run its own awake and start.
ForgeWeaponSelection::ForgeWeaponSelection(const ForgeWeaponSelection& o) : ComponentOf(o) {}
ForgeWeaponSelection::~ForgeWeaponSelection() = default;

eng::GameObject* ForgeWeaponSelection::find(const std::string& name) const {
    return ExtensionMethods::FindChildByNameRecursive(const_cast<eng::GameObject*>(&game_object()), name);
}

// Accepts a null object: a missing button costs a warning and that one action, and the rest of the
// screen still gets wired. The handler holds a Ref instead of this, so a click arriving after the
// screen is gone does nothing.
void ForgeWeaponSelection::wire(eng::GameObject* go, void (ForgeWeaponSelection::*fn)()) {
    auto* b = go ? go->get_component<eng::ui::Button>() : nullptr;
    if (!b) {
        eng::log_warning("Forge list: a button is missing");
        return;
    }
    eng::Ref<ForgeWeaponSelection> self(this);
    b->on_click.subscribe([self, fn] {
        if (ForgeWeaponSelection* s = self.get()) (s->*fn)();
    });
}

void ForgeWeaponSelection::focus(eng::GameObject* go) {
    if (eng::ui::EventSystem* es = eng::ui::EventSystem::current()) es->set_selected(go);
}

// The back action is dropped while the screen is inactive, while IgnoreNextInput is set and while
// the tutorial is open, so one press is not handled by two screens.
void ForgeWeaponSelection::awake() {
    actions_.Create();
    eng::Ref<ForgeWeaponSelection> self(this);
    actions_.OnCancel([self] {
        // The tutorial over the list takes the back action for itself.
        if (ForgeWeaponSelection* s = self.get(); s && s->is_active_and_enabled() && !s->IgnoreNextInput && !s->tutorial_open())
            s->onBack();
    });
}

// The input actions follow the component's enabled state, so a hidden list does not compete with
// the editor for the same keys.
void ForgeWeaponSelection::on_enable() { actions_.Enable(); }

void ForgeWeaponSelection::on_disable() { actions_.Disable(); }

void ForgeWeaponSelection::on_destroy() { actions_.Release(); }

// The flag lasts until this screen's next update. A press that closed something else is therefore
// ignored here for the rest of that frame, both by the back action and by Help.
void ForgeWeaponSelection::update() { IgnoreNextInput = false; }

// Looked up on each call instead of being cached, because every successful selection destroys the
// preview weapon and creates another under the hero.
WeaponController* ForgeWeaponSelection::current_weapon() {
    eng::GameObject* hero = GameLogic::run.Player.get();
    return hero ? hero->get_component_in_children<WeaponController>(true) : nullptr;
}

// Falls back to 0 for a missing dropdown or a value outside 0 to 2, so callers can index the
// three-element arrays with the result unchecked.
int ForgeWeaponSelection::archetype() const {
    const eng::ui::Dropdown* d = dropdown_.get();
    const int v = d ? d->value() : 0;
    return v >= 0 && v < 3 ? v : 0;
}

// Null without a GameLogic or when the index is past the configured base designs. The pointer
// leads into the vector itself.
const WeaponData* ForgeWeaponSelection::base_design(int index) const {
    GameLogic* g = GameLogic::Instance.get();
    if (!g || index < 0 || static_cast<size_t>(index) >= g->baseForgeDataWeapon.size()) return nullptr;
    return &g->baseForgeDataWeapon[static_cast<size_t>(index)];
}

std::vector<WeaponData>* ForgeWeaponSelection::current_list() const { return ForgeManager::List(archetype()); }

// Searches the base design, then the list of the current archetype, so an id belonging to another
// archetype gives null. The result points into the vector: do not keep it across a push_back or a
// delete.
const WeaponData* ForgeWeaponSelection::design_of(int64_t id) const {
    if (const WeaponData* b = base_design(archetype()); b && b->forge_unique_id == id) return b;
    if (std::vector<WeaponData>* list = current_list())
        for (const WeaponData& d : *list)
            if (d.forge_unique_id == id) return &d;
    return nullptr;
}

eng::ui::Button* ForgeWeaponSelection::button_of(int64_t design) const {
    for (const Entry& e : entries_)
        if (e.design == design) return e.button.get();
    return nullptr;
}

// Finds and wires the layout, works out which archetypes are open, restores the saved one and
// fills the list for the first time.
void ForgeWeaponSelection::start() {
    if (GameLogic::run.Player)
        if (auto* hero = GameLogic::run.Player->get_component<PlayerLogic>()) hero->SetForgeMode();
    button_parent_ = find("xForgeWeaponsScrollList");
    button_template_ = find("xForgeWeaponListButton");
    window_confirm_ = find("WindowConfirm");
    frame_ = find("Frame");
    if (eng::GameObject* w = window_confirm_.get()) {
        confirm_cancel_ = ExtensionMethods::FindChildByNameRecursive(w, "xCancel");
        wire(confirm_cancel_.get(), &ForgeWeaponSelection::BackWindowConfirm);
        wire(ExtensionMethods::FindChildByNameRecursive(w, "xConfirm"), &ForgeWeaponSelection::DefinitiveDelete);
    }
    modify_ = find("xModify");
    back_ = find("Back");
    wire(modify_.get(), &ForgeWeaponSelection::Modify);
    wire(back_.get(), &ForgeWeaponSelection::Back);
    wire(find("xActivate"), &ForgeWeaponSelection::OnActivatePressed);
    wire(find("xDuplicate"), &ForgeWeaponSelection::Duplicate);
    wire(find("xDelete"), &ForgeWeaponSelection::Delete);
    wire(find("xHelp"), &ForgeWeaponSelection::Help);
    if (eng::Scene* scene = game_object().scene()) tutorial_ = scene->find_object_of_type<ForgeTutorial>(true);
    if (eng::GameObject* d = find("xForgeWeaponTypeDropdown")) dropdown_ = d->get_component<eng::ui::Dropdown>();
    if (eng::GameObject* c = find("CenteringText")) {
        const char* names[] = {"ProjectileWeapon", "SupportWeapon", "OrbitalWeapon"};
        for (size_t i = 0; i < 3; ++i)
            if (eng::GameObject* t = ExtensionMethods::FindChildByNameRecursive(c, names[i]))
                active_texts_[i] = t->get_component<eng::ui::Text>();
    }
    // Without these three no list can be built. Returning here leaves started_ false, which turns
    // later RefreshList calls into no-ops.
    if (!button_parent_ || !button_template_ || !dropdown_) {
        eng::log_error("Forge list: the layout lacks its list, its button template or its dropdown");
        return;
    }

    // Archetype options: a locked one, or one without its base design, reads locked.
    GameLogic* game = GameLogic::Instance.get();
    static const char* const kKeys[] = {"ForgeSelection_Projectile", "ForgeSelection_Support", "ForgeSelection_Orbital"};
    static const char* const kTexts[] = {"Projectile", "Support", "Orbital"};
    auto unlocked = [game](int i) {
        if (!game) return false;
        switch (i) {
            case 0: return game->get_projectile_unlocked();
            case 1: return game->get_support_unlocked();
            default: return game->get_orbital_unlocked();
        }
    };
    eng::ui::Dropdown& dd = *dropdown_;
    dd.options.clear();
    for (size_t i = 0; i < 3; ++i) {
        bool open = false;
        // A throw while checking one archetype is logged and leaves that one locked; the loop
        // still adds the other options, so option indices keep matching archetype numbers.
        try {
            open = unlocked(static_cast<int>(i)) && base_design(static_cast<int>(i));
        } catch (const std::exception& e) {
            eng::log_error(std::string("Forge list: ") + e.what());
        }
        list_active_archetipe[i] = open;
        eng::ui::DropdownOption option;
        option.text = open ? LocalizationHelper::GetLocalization(kKeys[i], kTexts[i])
                           : LocalizationHelper::GetLocalization("ForgeSelection_Locked", "--Locked--");
        dd.options.push_back(option);
    }
    int start_index = SaveSystem::GetInt("Archetype", 0);
    // A saved archetype that is out of range or locked is replaced by the first open one. With 2
    // saved and only archetype 1 open, the loop stops at i = 1; with none open the index stays 0.
    if (start_index < 0 || start_index > 2 || !list_active_archetipe[static_cast<size_t>(start_index)]) {
        start_index = 0;
        for (int i = 0; i < 3; ++i)
            if (list_active_archetipe[static_cast<size_t>(i)]) {
                start_index = i;
                break;
            }
    }
    last_dropdown = start_index;
    dd.set_value_without_notify(start_index);
    dd.refresh_shown_value();
    eng::Ref<ForgeWeaponSelection> self(this);
    dd.on_value_changed.subscribe([self](int) {
        if (ForgeWeaponSelection* s = self.get()) s->RefreshList(true);
    });
    // Has to precede the first RefreshList, which returns at once while the flag is false.
    started_ = true;
    RefreshList(true);
    for (int i = 0; i < 3; ++i) setNewActiveWeapon(i);
}

// With reset_index the newest design is selected: for list ids 11 and 12 that is 12, for an empty
// list the base design. Without it the current selection is kept as long as its id still exists in
// this archetype.
void ForgeWeaponSelection::RefreshList(bool reset_index) {
    if (!started_) return;
    eng::ui::Dropdown& dd = *dropdown_;
    // A locked archetype is refused with a buzzer and the dropdown goes back to the last accepted
    // value. That value is updated after this check, so a refused choice does not overwrite it.
    if (!list_active_archetipe[static_cast<size_t>(archetype())]) {
        SoundManager::PlayBuzzer();
        dd.set_value(last_dropdown);
        return;
    }
    last_dropdown = dd.value();
    int64_t candidate = selected_id_;
    eng::GameObject& parent = *button_parent_;
    // Counts down because detaching a child shrinks the list being walked. Detaching before
    // destroying takes the old button out of the parent at once. The template stays, since
    // build_buttons clones it.
    for (size_t i = parent.transform().child_count(); i-- > 0;) {
        eng::GameObject& c = parent.transform().child_object(i);
        if (&c == button_template_.get()) continue;
        c.transform().set_parent(nullptr, false);
        eng::destroy(&c);
    }
    entries_.clear();
    build_buttons();
    changeColorButtons();
    std::vector<WeaponData>* list = current_list();
    if (reset_index || !design_of(candidate)) {
        const WeaponData* base = base_design(archetype());
        // An id of 0 stands for nothing to select; if no design has that id, the selection below
        // logs an error and leaves the old preview in place.
        candidate = list && !list->empty() ? list->back().forge_unique_id : (base ? base->forge_unique_id : 0);
    }
    ListButtonSelect_internal(candidate);
    SaveSystem::SetInt("Archetype", archetype());
    SaveSystem::Save(SaveSystem::UrgencyMode::NextUpdate, false);
}

// The base design goes first and the archetype's list follows in stored order. changeColorButtons
// relies on this when it falls back to the first entry.
void ForgeWeaponSelection::build_buttons() {
    auto add = [this](const WeaponData& d) {
        eng::GameObject* b = eng::instantiate(*button_template_, button_parent_.get());
        if (!b) return;
        b->set_active(true);
        setup_button(*b, d);
    };
    if (const WeaponData* base = base_design(archetype())) add(*base);
    if (std::vector<WeaponData>* list = current_list())
        for (const WeaponData& d : *list) add(d);
}

void ForgeWeaponSelection::setup_button(eng::GameObject& b, const WeaponData& d) {
    const std::string shown = ForgeDesignName::Plain(d.name);
    b.set_name(shown);
    if (auto* t = first_below<eng::ui::Text>(b)) {
        // Design names are typed by the player, so markup in them is shown as plain characters
        // instead of being interpreted.
        t->rich_text = false;
        t->text = shown;
    }
    if (eng::GameObject* image = direct_child(b, "Image"))
        if (auto form = ForgeBullet_Data::FindExact(d.forgebullet_id); form && form->icon.valid())
            if (auto* img = first_below<eng::ui::Image>(*image)) img->sprite = form->icon;
    auto* button = b.get_component<eng::ui::Button>();
    if (!button) return;
    eng::Ref<ForgeWeaponSelection> self(this);
    // The handler captures the id, not the design: the vector may reallocate between building the
    // button and the click.
    const int64_t id = d.forge_unique_id;
    button->on_click.subscribe([self, id] {
        if (ForgeWeaponSelection* s = self.get()) s->ListButtonClick(id);
    });
    entries_.push_back({button, id});
}

// Switches each button's "active" child on or off; no colour is changed. With active id 12 and
// entries 1, 11, 12 the third is marked. With active id 9 none matches, so the first entry gets
// the mark.
void ForgeWeaponSelection::changeColorButtons() {
    const std::optional<int64_t> active = ForgeManager::ActiveId(archetype());
    bool any = false;
    for (const Entry& e : entries_) {
        eng::ui::Button* b = e.button.get();
        if (!b) continue;
        const bool on = active && *active == e.design;
        any = any || on;
        if (eng::GameObject* mark = direct_child(b->game_object(), "active")) mark->set_active(on);
    }
    if (!any && !entries_.empty())
        if (eng::ui::Button* first = entries_.front().button.get())
            if (eng::GameObject* mark = direct_child(first->game_object(), "active")) mark->set_active(true);
}

// Toggles the list buttons, replaces the hero's preview weapon with one filled from the design and
// focuses the design's button. selected_id_ changes after the design is found, so an unknown id
// keeps the previous selection. Without a hero the selection still changes, but no preview is
// built.
void ForgeWeaponSelection::ListButtonSelect_internal(int64_t id) {
    for (const Entry& e : entries_)
        if (eng::ui::Button* b = e.button.get(); b && b->game_object().active_in_hierarchy())
            if (auto* bb = b->game_object().get_component<ButtonBehaviour>()) bb->SetToggled(e.design == id);
    const WeaponData* design = design_of(id);
    if (!design) {
        // The preview stays as it was.
        eng::log_error("customWeapon null");
        return;
    }
    selected_id_ = id;
    eng::GameObject* hero = GameLogic::run.Player.get();
    if (hero) {
        if (WeaponController* old = current_weapon()) {
            // Detached first so that current_weapon() cannot return the old weapon in place of the
            // new one, whenever the destruction takes effect.
            old->game_object().transform().set_parent(nullptr, false);
            eng::destroy(&old->game_object());
        }
        eng::GameObject* go = eng::GameObject::create("ForgedWeapon");
        auto* w = go->add_component<WeaponController>();
        w->copy_from(*design);
        eng::Vec2 offset{};
        GameLogic* g = GameLogic::Instance.get();
        // The weapon type indexes the base weapon objects, whose position serves as the offset
        // from the hero: a hero at (2, 1) and an offset of (0.5, 0) put the preview at (2.5, 1). A
        // missing object leaves the offset at zero.
        const auto t = static_cast<size_t>(w->forgeweapon_type);
        if (g && t < g->baseForgeWeaponObjects.size() && g->baseForgeWeaponObjects[t])
            offset = g->baseForgeWeaponObjects[t]->transform().position();
        go->transform().set_position(hero->transform().position() + offset);
        go->transform().set_parent(&hero->transform(), true);
        go->set_active(true);
    }
    if (eng::ui::Button* b = button_of(id)) focus(&b->game_object());
}

// Tells a mouse click from a keyboard or gamepad submit by whether the left button was released
// this frame. After a submit, focus moves on to the modify button; after a click it stays on the
// list entry. With no mouse present it counts as a submit. The selection runs first because it
// sets the focus itself.
void ForgeWeaponSelection::ListButtonClick(int64_t id) {
    ListButtonSelect_internal(id);
    auto* input = eng::InputSystem::current();
    eng::InputDevice* mouse = input ? input->find_device("Mouse") : nullptr;
    const int left = mouse ? mouse->find_control("leftButton") : -1;
    const bool clicked = left >= 0 && mouse->was_released_this_frame(left);
    if (!clicked) focus(modify_.get());
}

void ForgeWeaponSelection::OnActivatePressed() { Activate(false); }

// True activates the archetype's base design, false the selected one. The manager is called first,
// since the label and the marks below are read back from its state.
void ForgeWeaponSelection::Activate(bool forced_activefirst) {
    const int a = archetype();
    WeaponData* d = nullptr;
    if (forced_activefirst) {
        d = const_cast<WeaponData*>(base_design(a));
    } else {
        d = const_cast<WeaponData*>(selected());
    }
    if (!d) return;
    ForgeManager::Activate(a, *d);
    setNewActiveWeapon(a);
    changeColorButtons();
}

// Takes the name from the archetype's template weapon, not from the selected design, so the
// templates must be up to date before this is called. A missing template leaves the name blank; a
// locked archetype gets a grey "still locked" line.
void ForgeWeaponSelection::setNewActiveWeapon(int value) {
    if (value < 0 || value > 2) return;
    eng::ui::Text* t = active_texts_[static_cast<size_t>(value)].get();
    if (!t) return;
    const char* keys[] = {"ForgeSelect_ActiveProjectile", "ForgeSelect_ActiveSupport", "ForgeSelect_ActiveOrbital"};
    const char* defaults[] = {"Active Projectile", "Active Support", "Active Orbital"};
    const std::string label = LocalizationHelper::GetLocalization(keys[value], defaults[value]);
    if (list_active_archetipe[static_cast<size_t>(value)]) {
        std::string name;
        GameLogic* g = GameLogic::Instance.get();
        const auto entry = static_cast<size_t>(ForgeManager::TemplateEntries[static_cast<size_t>(value)]);
        if (g && entry < g->weaponObjects.size() && g->weaponObjects[entry])
            if (auto* w = g->weaponObjects[entry]->get_component<WeaponController>()) name = w->name;
        t->text = label + ":\n<color=#E0B037>" + ForgeDesignName::Plain(name) + "</color>";
    } else {
        t->text = label + ":\n" + LocalizationHelper::GetLocalization("ForgeSelect_StillLocked", "Still Locked");
        t->color = {0.8f, 0.8f, 0.8f, 1.0f};
    }
}

// Appends a copy of the selected design, selects it and saves. The new name is made unique among
// this archetype's list; the base design's name is not part of that comparison.
void ForgeWeaponSelection::Duplicate() {
    const WeaponData* from = selected();
    std::vector<WeaponData>* list = current_list();
    if (!from || !list) return;
    // A full copy is made before the push_back, because the source may live in the same vector and
    // growing it could move the source.
    WeaponData copy = WeaponData::Duplicate(*from);
    std::vector<std::string> taken;
    for (const WeaponData& d : *list) taken.push_back(d.name);
    copy.name = ForgeDesignName::assignUniqueName(ForgeDesignName::Plain(copy.name), taken);
    list->push_back(copy);
    RefreshList(true);
    ForgeManager::SaveObjects();
    ListButtonSelect_internal(list->back().forge_unique_id);
}

// Opens the editor whose bullet_type matches the archetype, searching under this screen's parent.
void ForgeWeaponSelection::Modify() {
    const WeaponData* base = base_design(archetype());
    // The base design must stay unchanged, so modifying it works on a duplicate. Duplicate leaves
    // the copy selected with its preview on the hero, and that preview is what the editor picks
    // up.
    if (base && selected_id_ == base->forge_unique_id) Duplicate();
    const ForgeWeaponType mode = modes[static_cast<size_t>(archetype())];
    ForgeWeaponCustomization* editor = nullptr;
    if (eng::GameObject* parent = game_object().parent())
        for (ForgeWeaponCustomization* e : parent->get_components_in_children<ForgeWeaponCustomization>(true))
            if (e->bullet_type == mode) {
                editor = e;
                break;
            }
    if (!editor) {
        eng::log_error("Forge list: no editor for " + std::string(enum_name(ForgeWeaponTypeNames(), static_cast<int32_t>(mode))));
        SoundManager::PlayBuzzer();
        return;
    }
    // Reached once an editor is known to exist; otherwise the list would vanish with nothing to
    // replace it. The list goes away before the editor comes up.
    game_object().set_active(false);
    editor->ActivateFromOtherScreen("");
}

// Writes the edited preview back into the selected design. Throws when there is no selected design
// or no preview, and when the selection is the base design, before anything has been changed.
void ForgeWeaponSelection::SaveModifications() {
    WeaponData* design = const_cast<WeaponData*>(selected());
    WeaponController* w = current_weapon();
    const WeaponData* base = base_design(archetype());
    if (!design || !w) throw std::runtime_error("customWeapon null");
    if (design == base) throw std::runtime_error("the base design is not changed");
    design->copy_from(*w);
    if (eng::ui::Button* b = button_of(design->forge_unique_id))
        if (auto* t = first_below<eng::ui::Text>(b->game_object())) t->text = ForgeDesignName::Plain(design->name);
    ForgeManager::SaveObjects();
    // The saved design may be an active one, so the active archetypes are refreshed before the
    // labels, which read their names from the template weapons.
    ForgeManager::RefreshActiveArchetypes();
    for (int i = 0; i < 3; ++i) setNewActiveWeapon(i);
}

// Asks for confirmation and removes nothing yet. The base design cannot be deleted, and without
// the window or the frame the request is refused with a buzzer.
void ForgeWeaponSelection::Delete() {
    const WeaponData* base = base_design(archetype());
    if (!base || selected_id_ == base->forge_unique_id || !window_confirm_ || !frame_) {
        SoundManager::PlayBuzzer();
        return;
    }
    window_confirm_->transform().set_local_scale({GameLogic::confirmWindowScale, GameLogic::confirmWindowScale});
    ConfirmWindow::Open(window_confirm_.get(), frame_.get());
}

void ForgeWeaponSelection::DefinitiveDelete() {
    ConfirmWindow::Close(window_confirm_.get(), frame_.get());
    ForgeManager::Delete(archetype(), selected_id_);
    // selected_id_ now names a deleted design, so the reset is needed to move to the last
    // remaining one or to the base. The label follows because the deleted design may have been the
    // active one.
    RefreshList(true);
    setNewActiveWeapon(archetype());
}

void ForgeWeaponSelection::BackWindowConfirm() {
    ConfirmWindow::Close(window_confirm_.get(), frame_.get());
    SoundManager::PlayBack();
}

// The back action does not leave the screen by itself. It closes an expanded dropdown, or else
// moves focus to the confirmation's cancel button, or to Back when no confirmation is open; a
// further press acts on that button.
void ForgeWeaponSelection::onBack() {
    if (eng::ui::Dropdown* d = dropdown_.get(); d && d->expanded()) {
        d->hide();
        return;
    }
    if (ConfirmWindow::IsOpen(window_confirm_.get())) focus(confirm_cancel_.get());
    else focus(back_.get());
}

bool ForgeWeaponSelection::tutorial_open() const {
    const ForgeTutorial* t = tutorial_.get();
    return t && t->game_object().active_self();
}

void ForgeWeaponSelection::Help() {
    if (IgnoreNextInput) return;
    if (ForgeTutorial* t = tutorial_.get()) t->Open(*this);
    else eng::log_warning("Forge list: the scene has no tutorial");
}

// The scene loads asynchronously, so this scene keeps running for a while. The list is hidden and
// ChangingScene is raised before the load begins.
void ForgeWeaponSelection::Back() {
    game_object().set_active(false);
    GameLogic::process.ChangingScene = true;
    eng::Engine::get().scenes().load_scene_async("TitleScreen");
}

// An empty string means valid; otherwise it is the first reason found. It checks the preview
// weapon, not the stored design, and both ids must be above zero, so an unset 0 is rejected.
std::string ForgeWeaponSelection::checkifvalid() const {
    WeaponController* w = current_weapon();
    if (!w) return "Weapon is null";
    if (w->forgebullet_id <= 0) return "forgebullet_id is invalid";
    if (w->forge_levelup_configuration_id <= 0) return "forge_levelup_configuration_id is invalid";
    return {};
}

}  // namespace vexlo
