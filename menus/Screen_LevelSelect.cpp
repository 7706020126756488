/*
 * Fills the level grid from the map templates in GameLogic, keeps the profile's selected level in
 * step with the focus, and starts the chosen level. It follows the same SelectionScreen hooks as
 * the hero grid: list the items, pick the one to select, draw the buttons, react to a focus
 * change. The scene name links the parts: focus writes it to the profile, the toggle mark compares
 * against it, and continue loads it. Victories and waves come from the lifetime statistics under
 * the level's unique id instead.
 */
#include "menus/Screen_LevelSelect.h"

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

void Screen_LevelSelect::describe(eng::Fields<Screen_LevelSelect>& f) { describe_icons(f); }

// Changes the lower offset alone and keeps the horizontal one; a button without "xText" is left as
// it is.
void Screen_LevelSelect::set_text_bottom(eng::GameObject& go, float bottom) {
    eng::GameObject* t = child(go, "xText");
    auto* r = t ? t->get_component<eng::ui::RectTransform>() : nullptr;
    if (!r) return;
    eng::Vec2 m = r->offset_min();
    r->set_offset_min({m.x, bottom});
}

// No extra sort key is passed here, so locked levels are not moved behind the unlocked ones as
// heroes are.
std::vector<LevelSettings*> Screen_LevelSelect::Ordered(const std::vector<LevelSettings*>& levels) { return listed(levels); }

std::vector<IChallengeLockableElement*> Screen_LevelSelect::get_items_for_button_assignment() {
    std::vector<LevelSettings*> levels;
    if (GameLogic* g = GameLogic::Instance.get())
        for (auto& m : g->mapObjects) {
            // A null map object and one without LevelSettings are treated alike: a warning, and no
            // button.
            if (LevelSettings* l = m ? m->get_component<LevelSettings>() : nullptr) levels.push_back(l);
            else eng::log_warning("A level template without LevelSettings is left out of the level selection");
        }
    std::vector<IChallengeLockableElement*> out;
    for (LevelSettings* l : Ordered(levels)) out.push_back(l);
    return out;
}

IChallengeLockableElement* Screen_LevelSelect::perform_special_selection_after_activation() {
    return shown_where<LevelSettings>([](const LevelSettings& l) { return l.SceneName == GameLogic::profile.selected_level_name; });
}

void Screen_LevelSelect::update_button(eng::ui::Button& button, IChallengeLockableElement* element) {
    auto* level = dynamic_cast<LevelSettings*>(element);
    if (!level) return SelectionScreen::update_button(button, element);
    eng::GameObject& go = button.game_object();
    // The graphic the button itself drives is preferred; its object's own Image serves when that
    // graphic is missing or is not an image.
    auto* image = dynamic_cast<eng::ui::Image*>(button.target_graphic.get());
    if (!image) image = go.get_component<eng::ui::Image>();
    // Taken before show_button_state runs, so the darker shade below is based on the colour the
    // image had at this point.
    const eng::Color c = image ? image->color : eng::Color::white();
    // A level not yet owned shows darker; an owned one its victories or its best wave.
    if (show_button_state(go, *level) != ButtonState::Owned) {
        // Scales the colour channels to 80 percent and keeps alpha, so a channel of 0.5 becomes
        // 0.4.
        if (image) image->color = {c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, c.a};
    } else {
        const auto& wins = Statistics::lifetime.victories_by_level_id;
        const auto& waves = Statistics::lifetime.waves_started_by_id;
        auto won = wins.find(level->unique_level_id);
        auto wave = waves.find(level->unique_level_id);
        // A victory takes precedence over waves: a level won twice shows "2" in its win bar, and
        // the wave bar is not filled.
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
                    // The bar was just activated and may not be set up yet, so it is initialised
                    // before it gets its values.
                    f->InitializeOnce();
                    f->Set(20, wave->second);
                }
            }
        } else {
            // Puts the text back to the full height in case this button had the raised text of the
            // wave bar before.
            set_text_bottom(go, 0);
        }
    }
    if (eng::ui::Text* t = first_text(go)) t->set_text(level->ElementName());
    // Levels not owned can be focused as well; may_choose decides in Refresh_Selection_Changed
    // whether focus selects them.
    button.set_enabled(true);
    if (auto* bb = go.get_component<ButtonBehaviour>()) bb->SetToggled(level->SceneName == GameLogic::profile.selected_level_name);
}

void Screen_LevelSelect::Refresh_Selection_Changed() {
    if (auto* level = dynamic_cast<LevelSettings*>(selected_component())) {
        if (may_choose(*level)) GameLogic::set_selected_level_name(level->SceneName);
        eng::GameObject* s = ExtensionMethods::FindChildByNameRecursive(&game_object(), "xStatsColumnTMP");
        if (auto* t = s ? s->get_component<eng::ui::Text>() : nullptr) t->set_text(level->GetStatTextTitle());
    }
    // Called after the profile is updated, so the base works with the new level name.
    SelectionScreen::Refresh_Selection_Changed();
}

void Screen_LevelSelect::OnScreenContinuePressed() {
    SelectionScreen::OnScreenContinuePressed();
    eng::GameObject* root = grand_parent();
    eng::GameObject* loading = nullptr;
    // Looks at the direct children of the root alone; if several are called "Loading", the last
    // one is used.
    if (root)
        for (size_t i = 0; i < root->transform().child_count(); ++i)
            if (root->transform().child_object(i).name() == "Loading") loading = &root->transform().child_object(i);
    if (loading) loading->set_active(true);
    // Raised before the load is requested, so code that runs during the load already sees the
    // scene change.
    GameLogic::process.ChangingScene = true;
    // The name comes from the profile, not from the focused button, so focus on a level that may
    // not be chosen does not change what is loaded.
    if (AsyncManager* a = AsyncManager::Instance.get()) a->LoadSceneAsyncWithLoadingScreen(GameLogic::profile.selected_level_name);
    else eng::log_error("Screen_LevelSelect: no AsyncManager to load " + GameLogic::profile.selected_level_name);
    if (SoundManager* sound = SoundManager::Instance.get()) sound->stopBGM();
}

void Screen_LevelSelect::OnScreenBackPressed() {
    SelectionScreen::OnScreenBackPressed();
    if (auto* heroes = beside<Screen_HeroSelect>()) heroes->ActivateFromOtherScreen("Hero Button");
    // Set after the calls above, so it replaces a name they may have left; the hero screen passes
    // the same "Button" when it opens this screen.
    last_button_name = "Button";
}

}  // namespace vexlo
