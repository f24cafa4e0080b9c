// The match's pause panel and the credits scene.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "scenes/credits_scene.h"
#include "scenes/main_menu_scene.h"
#include "scenes/scene_registry.h"
#include "support/harness.h"

namespace {

TEST(CreditsTest, AnyPressOfThePrimaryInputFadesBackToTheMenu) {
    struct Case {
        const char* name;
        std::function<void(platform::Device&)> press;
    };
    const Case cases[] = {
        {"tap",
         [](platform::Device& d) {
             d.input.PushTap({360, 900});
         }},
        {"space", [](platform::Device& d) { d.input.PushKey(platform::Key::Space); }},
        {"enter", [](platform::Device& d) { d.input.PushKey(platform::Key::Enter); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Harness h;
        platform::Device::Scope scope(h.device());
        RegisterScenes(h.device());
        h->LoadSceneNow(credits_scene::NAME);
        h.StepSeconds(2);
        ASSERT_EQ(h->scenes.GetActiveScene().name, credits_scene::NAME);
        c.press(h.device());
        h.Step();
        h.StepSeconds(0.5f);
        c.press(h.device());  // a second press while fading changes nothing
        h.Step();
        EXPECT_EQ(h->scenes.GetActiveScene().name, credits_scene::NAME) << "the fade comes first";
        ASSERT_TRUE(h.StepUntil(
            [&] { return h->scenes.GetActiveScene().name == main_menu_scene::NAME; }, 60));
    }
}

}  // namespace
