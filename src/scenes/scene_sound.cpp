/*
 * Builds a scene's audio objects and the round buttons that switch its sound or music.
 * BuildSceneSound comes first, since the manager it returns is what MakeSoundSwitch ties a button
 * to. Each button stacks an on face and an off face and hands both to the manager. A tap only
 * calls the manager, so the button keeps no state of its own. The face pictures are shared by
 * every switch in the process.
 */
#include "scenes/scene_sound.h"

#include <array>
#include <memory>

#include "assets/procedural_art.h"
#include "assets/sounds.h"
#include "assets/ui_art.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/ui_kit.h"
#include "services/audio_manager.h"

namespace {

using platform::Color;
using platform::Vector2;

const Color ON_DISC = Color::FromBytes(255, 204, 64);
const Color ON_INK = Color::FromBytes(40, 30, 20);
const Color OFF_DISC = Color::FromBytes(86, 98, 140);
const Color OFF_INK = Color::FromBytes(230, 234, 244);

constexpr int FACE = 128;  // pixels of a face

// A round raised button, as the interface's buttons are, with the speaker or the note on it.
platform::Texture DrawFace(SoundSwitch which, bool on) {
    // The face is asked for in interface units while the glyph below is placed in pixels, so FACE
    // must stay a multiple of UI_ART_SCALE for the two to line up.
    constexpr int UNITS = FACE / assets::UI_ART_SCALE;
    platform::Texture t =
        assets::DrawButtonFace(UNITS, UNITS, on ? ON_DISC : OFF_DISC, assets::FaceState::Normal);
    t.name = std::string(which == SoundSwitch::Sound ? "switch-sound-" : "switch-music-") +
             (on ? "on" : "off");
    const assets::Icon icon = which == SoundSwitch::Sound
                                  ? (on ? assets::Icon::SoundOn : assets::Icon::SoundOff)
                                  : (on ? assets::Icon::MusicOn : assets::Icon::MusicOff);
    // 128 * 3 / 5 gives 76 in whole numbers, which leaves a margin of 26 pixels on each side.
    constexpr int GLYPH = FACE * 3 / 5;
    const platform::Texture glyph = assets::DrawIcon(icon, GLYPH, on ? ON_INK : OFF_INK);
    // Half the depth by which a pressed face sinks, in pixels, so that the glyph is centred on the
    // raised top rather than on the whole texture.
    const int lift = static_cast<int>(assets::PressedDrop(UNITS) * assets::UI_ART_SCALE / 2);
    assets::Composite(t, glyph, (FACE - GLYPH) / 2, (FACE - GLYPH) / 2 - lift);
    return t;
}

}  // namespace

AudioManager* BuildSceneSound(platform::Device& d) {
    auto* sound = d.CreateObject("AudioManager")->AddComponent<AudioManager>();
    sound->soundAudioClipArray = assets::CueClips();
    // What every button of the interface kit plays as it goes down.
    sound->touchDownClip = assets::ButtonClickClip();
    platform::GameObject* music = d.CreateObject("Music");
    sound->BgSource = music->AddComponent<platform::AudioSource>();
    sound->BgSource->clip = assets::MusicLoopClip();
    sound->BgSource->loop = true;
    sound->BgSource->playOnAwake = true;
    // The tap sound belongs to the effects: the sound switch mutes it with them.
    sound->tapSource = d.CreateObject("TapSound")->AddComponent<platform::AudioSource>();
    sound->tapSource->clip = assets::CueClip(AudioName::Menu_Play);
    return sound;
}

platform::SpritePtr SoundSwitchFace(SoundSwitch which, bool on) {
    // Drawn once per process and never changed afterwards.
    static const std::array<platform::SpritePtr, 4> faces = [] {
        std::array<platform::SpritePtr, 4> f;
        for (int i = 0; i < 4; ++i) {
            auto texture = std::make_shared<platform::Texture>(
                DrawFace(i < 2 ? SoundSwitch::Sound : SoundSwitch::Music, i % 2 == 0));
            f[i] = std::make_shared<platform::Sprite>(platform::Sprite{texture->name, texture});
        }
        return f;
    }();
    // Matches the fill order above: sound on is 0, sound off 1, music on 2 and music off 3.
    return faces[(which == SoundSwitch::Sound ? 0 : 2) + (on ? 0 : 1)];
}

platform::Button* MakeSoundSwitch(platform::Device& d, platform::Transform* parent,
                                  AudioManager* sound, SoundSwitch which, const std::string& name,
                                  Vector2 anchor, float size, Vector2 at,
                                  const std::string& caption) {
    using namespace ui_kit;
    platform::GameObject* o = MakeBox(d, parent, name, anchor, {size, size}, at);
    // Catches the taps; the faces draw the button.
    o->AddComponent<platform::Image>()->color = Color::Clear();
    auto* button = o->AddComponent<platform::Button>();
    platform::GameObject* faces[2];
    for (bool on : {true, false}) {
        platform::Image* face =
            MakeImage(d, &o->transform, name + (on ? "On" : "Off"), {0.5f, 0.5f}, {size, size}, {},
                      Color::White(), SoundSwitchFace(which, on));
        // The faces lie over the clear image that catches the taps, so they must let taps through.
        face->raycastTarget = false;
        faces[on ? 0 : 1] = &face->gameObject();
    }
    faces[1]->SetActive(false);
    if (!caption.empty()) {
        MakeText(d, &o->transform, name + "Caption", caption, {0.5f, 1}, {size + 60, 34}, {0, 38},
                 22);
    }
    // Without a manager the button is still returned, showing its on face, but a tap does nothing.
    if (!sound) {
        d.log.Warning("No sound manager for the switch " + name);
        return button;
    }
    if (which == SoundSwitch::Sound) {
        // The manager holds one pair of faces per switch, so a second button of the same kind
        // takes the place of the first.
        sound->soundOnFace = faces[0];
        sound->soundOffFace = faces[1];
    } else {
        sound->musicOnFace = faces[0];
        sound->musicOffFace = faces[1];
    }
    // The listener holds a Ref, not the bare pointer, so a tap after the manager is gone ends at
    // the null check. The cue comes after the flip and so plays under the new setting.
    button->onClick.AddListener([manager = platform::Ref<AudioManager>(sound), which] {
        AudioManager* m = manager.Get();
        if (!m) return;
        if (which == SoundSwitch::Sound) {
            m->SwitchSound();
        } else {
            m->SwitchMusic();
        }
        m->PlayOneShotAudio(AudioName::Menu_Play);
    });
    return button;
}
