// The options' movement keys rebound with key events pushed through SDL, read by the
// window and the title's input as a player's keyboard is.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/InputActionAsset.h"
#include "engine/input/SdlVirtualInput.h"
#include "foundations/SaveSystem.h"
#include "input/PlayerActions.h"
#include "menus/OptionsFixture.h"
#include "menus/SdlWindowFixture.h"

namespace vexlo {
namespace {

class OptionsSdlInputTest : public testing::SdlWindowFixture<testing::OptionsFixture> {
protected:
    void key(const char* k) {
        ASSERT_TRUE(eng::SdlVirtualInput::push_key(k, true)) << k;
        frames(2);
        eng::SdlVirtualInput::push_key(k, false);
        frames(2);
    }
    std::string labels() {
        return key_label("Up") + key_label("Down") + key_label("Left") + key_label("Right");
    }
    // The bindings 3 to 6 of "Movement" of a fresh action set given the overrides.
    static std::string paths_of(const std::string& json) {
        PlayerActions fresh;
        if (!json.empty()) fresh.asset().load_binding_overrides_from_json(json);
        std::string out;
        const auto b = fresh.Gameplay().Movement().bindings();
        for (size_t i = 3; i <= 6; ++i) out += b[i]->effective_path() + " ";
        return out;
    }
};

TEST_F(OptionsSdlInputTest, KeysCompleteCancelSwapAndAreStored) {
    open_title_and_options();
    ASSERT_EQ(labels(), "WSAD");

    // Complete: the mouse is passed over, the key is taken.
    press("ButtonUp");
    EXPECT_TRUE(waiting("Up"));
    EXPECT_FALSE(shown("ButtonUp"));
    eng::SdlVirtualInput::push_mouse_button({640, 360}, true);
    frames(2);
    eng::SdlVirtualInput::push_mouse_button({640, 360}, false);
    frames(2);
    EXPECT_TRUE(waiting("Up")) << "never a mouse control";
    key("i");
    EXPECT_FALSE(waiting("Up"));
    EXPECT_TRUE(shown("ButtonUp"));
    EXPECT_EQ(labels(), "ISAD");
    EXPECT_EQ(paths_of(GameOptions::json_string), "<Keyboard>/i <Keyboard>/s <Keyboard>/a <Keyboard>/d ");

    // Escape and the back action only cancel a waiting key: the screen stays open.
    const std::string before = GameOptions::json_string;
    press("ButtonDown");
    key("escape");
    EXPECT_FALSE(waiting("Down"));
    EXPECT_TRUE(shown("xOption"));
    press("ButtonLeft");
    options->OnCancelPressed();
    frames(1);
    EXPECT_FALSE(waiting("Left"));
    EXPECT_TRUE(shown("xOption"));
    EXPECT_EQ(labels(), "ISAD");
    EXPECT_EQ(GameOptions::json_string, before);

    // A key another row has swaps the two rows.
    press("ButtonDown");
    key("i");
    EXPECT_EQ(labels(), "SIAD");

    // Enter taken as a key does not press the row's button again.
    press("ButtonLeft");
    key("enter");
    frames(3);
    EXPECT_FALSE(waiting("Left"));
    EXPECT_EQ(key_label("Left"), "Enter");

    // Saved under "Json", read back by a fresh action set.
    press("SaveButton");
    EXPECT_FALSE(shown("xOption"));
    EXPECT_EQ(paths_of(SaveSystem::GetString("Json")), "<Keyboard>/s <Keyboard>/i <Keyboard>/enter <Keyboard>/d ");
}

TEST_F(OptionsSdlInputTest, DefaultsForgetEveryOverrideOfTheScreenBeforeTheNextRebinding) {
    open_title_and_options();
    press("ButtonUp");
    key("i");
    press("ButtonDown");
    key("k");
    press("DefaultsButton");
    EXPECT_EQ(labels(), "WSAD");
    EXPECT_EQ(GameOptions::json_string, "");
    press("ButtonRight");
    key("l");
    EXPECT_EQ(labels(), "WSAL");
    EXPECT_EQ(paths_of(GameOptions::json_string), "<Keyboard>/w <Keyboard>/s <Keyboard>/a <Keyboard>/l ")
        << "the earlier keys are not stored again";
    press("SaveButton");
    // The next opening of the title shows the stored keys.
    Screen_Options::debugDirty = true;
    press("Options");
    frames(1);
    EXPECT_EQ(labels(), "WSAL");
}

}  // namespace
}  // namespace vexlo
