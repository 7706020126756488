#include "menus/Screen_LevelSelect.h"

#include <algorithm>
#include <cctype>

#include "control/AsyncManager.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "control/Statistics.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundations/ExtensionMethods.h"
#include "interface/kit/ButtonBehaviour.h"
#include "interface/kit/FillbarMap.h"
#include "menus/Screen_HeroSelect.h"
#include "presentation/SoundManager.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(Screen_LevelSelect);

void Screen_LevelSelect::describe(eng::Fields<Screen_LevelSelect>& f) {
    f.add("lock_icon", &Screen_LevelSelect::lock_icon).add("coming_soon_icon", &Screen_LevelSelect::coming_soon_icon);
}

namespace {

bool name_before(const std::string& a, const std::string& b) {
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string la = lower(a), lb = lower(b);
    return la != lb ? la < lb : a < b;
}

eng::GameObject* child(eng::GameObject& go, const char* name) {
    for (size_t i = 0; i < go.transform().child_count(); ++i)
        if (go.transform().child_object(i).name() == name) return &go.transform().child_object(i);
    return nullptr;
}

void show(eng::GameObject& go, const char* name, bool on) {
    if (eng::GameObject* c = child(go, name)) c->set_active(on);
}

void set_text_bottom(eng::GameObject& go, float bottom) {
    eng::GameObject* t = child(go, "xText");
    auto* r = t ? t->get_component<eng::ui::RectTransform>() : nullptr;
    if (!r) return;
    eng::Vec2 m = r->offset_min();
    r->set_offset_min({m.x, bottom});
}

}  // namespace

std::vector<LevelSettings*> Screen_LevelSelect::Ordered(const std::vector<LevelSettings*>& levels) {
    std::vector<LevelSettings*> out;
    for (LevelSettings* l : levels)
        if (l && (!l->debug_only || GameLogic::process.DebugMode)) out.push_back(l);
    std::stable_sort(out.begin(), out.end(), [](const LevelSettings* a, const LevelSettings* b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        return name_before(a->game_object().name(), b->game_object().name());
    });
    return out;
}

std::vector<IChallengeLockableElement*> Screen_LevelSelect::get_items_for_button_assignment() {
    std::vector<LevelSettings*> levels;
    if (GameLogic* g = GameLogic::Instance.get())
        for (auto& m : g->mapObjects) {
            if (LevelSettings* l = m ? m->get_component<LevelSettings>() : nullptr) levels.push_back(l);
            else eng::log_warning("A level template without LevelSettings is left out of the level selection");
        }
    std::vector<IChallengeLockableElement*> out;
    for (LevelSettings* l : Ordered(levels)) out.push_back(l);
    return out;
}

IChallengeLockableElement* Screen_LevelSelect::perform_special_selection_after_activation() {
    for (const GridEntry& e : all_buttons())
        if (auto* l = dynamic_cast<LevelSettings*>(e.element.get()); l && l->SceneName == GameLogic::profile.selected_level_name)
            return l;
    return nullptr;
}

void Screen_LevelSelect::update_button(eng::ui::Button& button, IChallengeLockableElement* element) {
    auto* level = dynamic_cast<LevelSettings*>(element);
    if (!level) return SelectionScreen::update_button(button, element);
    eng::GameObject& go = button.game_object();
    auto* image = dynamic_cast<eng::ui::Image*>(button.target_graphic.get());
    if (!image) image = go.get_component<eng::ui::Image>();
    const eng::Color c = image ? image->color : eng::Color::white();
    const eng::Color d{c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, c.a};
    eng::GameObject* soon = child(go, "xComingSoon");
    if (is_coming_soon(*level)) {
        if (soon) {
            soon->set_active(true);
            if (auto* i = soon->get_component<eng::ui::Image>()) i->sprite = coming_soon_icon;
        }
        show(go, "xLocked", false);
        show(go, "xPurchase", false);
        if (image) image->color = d;
    } else {
        if (soon) soon->set_active(false);
        if (level->is_locked() || level->is_purchasable()) {
            if (image) image->color = d;
            show(go, "xLocked", level->is_locked());
            show(go, "xPurchase", !level->is_locked());
        } else {
            show(go, "xLocked", false);
            show(go, "xPurchase", false);
            const auto& wins = Statistics::lifetime.victories_by_level_id;
            const auto& waves = Statistics::lifetime.waves_started_by_id;
            auto won = wins.find(level->unique_level_id);
            auto wave = waves.find(level->unique_level_id);
            if (won != wins.end()) {
                set_text_bottom(go, 0);
                if (eng::GameObject* bar = child(go, "winBar")) {
                    bar->set_active(true);
                    eng::GameObject* t = ExtensionMethods::FindChildByNameRecursive(bar, "textgamewin");
                    if (auto* text = t ? t->get_component<eng::ui::Text>() : nullptr) text->set_text(std::to_string(won->second));
                }
            } else if (wave != waves.end() && wave->second > 1) {
                set_text_bottom(go, 8);
                if (eng::GameObject* bar = child(go, "xFillbar")) {
                    bar->set_active(true);
                    if (auto* f = bar->get_component<FillbarMap>()) {
                        f->InitializeOnce();
                        f->Set(20, wave->second);
                    }
                }
            } else {
                set_text_bottom(go, 0);
            }
        }
    }
    if (eng::ui::Text* t = first_text(go)) t->set_text(level->ElementName());
    button.set_enabled(true);
    if (auto* bb = go.get_component<ButtonBehaviour>()) bb->SetToggled(level->SceneName == GameLogic::profile.selected_level_name);
}

void Screen_LevelSelect::Refresh_Selection_Changed() {
    if (auto* level = dynamic_cast<LevelSettings*>(selected_component())) {
        const bool owned = !level->is_locked() && !is_coming_soon(*level) && level->is_purchased();
        if (owned || GameLogic::GetDebugOverrideInput()) GameLogic::set_selected_level_name(level->SceneName);
        eng::GameObject* s = ExtensionMethods::FindChildByNameRecursive(&game_object(), "xStatsColumnTMP");
        if (auto* t = s ? s->get_component<eng::ui::Text>() : nullptr) t->set_text(level->GetStatTextTitle());
    }
    SelectionScreen::Refresh_Selection_Changed();
}

void Screen_LevelSelect::OnScreenContinuePressed() {
    SelectionScreen::OnScreenContinuePressed();
    eng::GameObject* root = grand_parent();
    eng::GameObject* loading = nullptr;
    if (root)
        for (size_t i = 0; i < root->transform().child_count(); ++i)
            if (root->transform().child_object(i).name() == "Loading") loading = &root->transform().child_object(i);
    if (loading) loading->set_active(true);
    GameLogic::process.ChangingScene = true;
    if (AsyncManager* a = AsyncManager::Instance.get()) a->LoadSceneAsyncWithLoadingScreen(GameLogic::profile.selected_level_name);
    else eng::log_error("Screen_LevelSelect: no AsyncManager to load " + GameLogic::profile.selected_level_name);
    if (SoundManager* sound = SoundManager::Instance.get()) sound->stopBGM();
}

void Screen_LevelSelect::OnScreenBackPressed() {
    SelectionScreen::OnScreenBackPressed();
    eng::GameObject* parent = game_object().parent();
    auto* heroes = parent ? parent->get_component_in_children<Screen_HeroSelect>(true) : nullptr;
    if (heroes) heroes->ActivateFromOtherScreen("Hero Button");
    else eng::log_error("Screen_LevelSelect: no hero selection beside it");
    last_button_name = "Button";
}

}  // namespace vexlo
