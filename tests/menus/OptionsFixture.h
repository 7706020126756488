#pragma once
// The title scene with its options screen, opened from the title's own button.
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "menus/Screen_Options.h"
#include "menus/TitleFixture.h"

namespace vexlo::testing {

class OptionsFixture : public TitleFixture {
protected:
    void open_title_and_options() {
        open_title();
        options = find("xOption") ? find("xOption")->get_component<Screen_Options>() : nullptr;
        ASSERT_NE(options, nullptr) << "the title keeps its options as xOption";
        press("Options");
        frames(2);
        ASSERT_TRUE(options->game_object().active_self());
    }
    // Reads the stored options again, as a switch of the debug mode makes the next opening do.
    void reread() {
        Screen_Options::debugDirty = true;
        options->game_object().set_active(false);
        options->game_object().set_active(true);
        frames(1);
    }
    float db(eng::MixerGroup g) const { return eng::AudioSystem::get().mixer().level_db(g); }
    std::string key_label(const char* side) {
        eng::GameObject* b = find(std::string("Button") + side);
        eng::GameObject* t = b ? ExtensionMethods::FindChildByNameRecursive(b, "KeyText") : nullptr;
        return t ? t->get_component<eng::ui::Text>()->text : "?";
    }
    bool waiting(const char* side) { return shown(std::string("WaitInput") + side); }

    Screen_Options* options = nullptr;
};

}  // namespace vexlo::testing
