/*
 * Builds the complete match scene in code. Both public entry points run the same Build with a
 * different theme. It creates the game manager first, then the camera, board, pieces and die, then
 * the sound and the interface, and hands nearly everything it makes to the manager through
 * pointers in the manager's fields. The order matters, because later steps read what earlier ones
 * stored: the pause menu needs the camera, the ground and the fader. Click handlers capture the
 * manager or the pause menu as raw pointers, so these must outlive the buttons.
 */
#include "scenes/match_scene.h"

#include <functional>
#include <iterator>
#include <string>

#include "assets/board_art.h"
#include "assets/parties.h"
#include "assets/piece_art.h"
#include "assets/sounds.h"
#include "match/dice_cube.h"
#include "match/game_manager.h"
#include "match/node.h"
#include "match/player_ui.h"
#include "match/player_visual.h"
#include "match/roll_dice_button.h"
#include "match/spawn_node.h"
#include "match/token_component.h"
#include "match/winning_ui.h"
#include "online/match_sync.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/draw/color_grading.h"
#include "platform/net/network_view.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "scenes/board_builder.h"
#include "scenes/scene_sound.h"
#include "scenes/ui_kit.h"
#include "services/audio_manager.h"
#include "services/game_audio.h"
#include "ui/dynamic_camera.h"
#include "ui/ground.h"
#include "ui/pause_menu_ui.h"
#include "ui/screen_fader.h"

namespace match_scene {

namespace {

using platform::Color;
using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

// A token: a base ring (the renderer a capture switches off), the pawn body, the party sticker
// on top, the arrow and glow markers, a tap box and a trigger volume. The trigger reaches well
// into a neighbouring token on the same square but never to the next square (2 units away).
platform::Prefab TokenTemplate(PlayerType colour) {
    // Creates no object yet: the result pairs a name with a function that fills in a root object
    // when it is run. The colour is captured by value because the parameter is gone by then.
    return {std::string("Token-") + ToString(colour), [colour](GameObject& root) {
                // Taken from the root instead of being captured, so the template keeps no
                // reference to the device that was current when it was made.
                platform::Device& d = root.device();
                // The square holds the token's origin above it; the model hangs down to the board.
                const float foot = -assets::TOKEN_STAND_HEIGHT;
                // The ring sits on the root itself, while body, sticker, arrow and glow are
                // children with their own renderers. Switching this renderer off therefore hides
                // the ring and leaves the others drawn.
                auto* ring = root.AddComponent<platform::MeshRenderer>();
                ring->mesh = platform::MeshKind::Custom;
                ring->customMesh = assets::TokenBaseMesh();
                ring->material = assets::TokenRingMaterial(colour);
                GameObject* body = d.CreateObject("Body", &root.transform);
                // Heights are written as foot plus the distance above the board, so the model
                // keeps its proportions if the stand height changes: the pawn at 1.0, the sticker
                // at 2.45, the arrow at 3.55.
                body->transform.localPosition = {0, foot + 1.0f, 0};
                auto* bodyRenderer = body->AddComponent<platform::MeshRenderer>();
                bodyRenderer->mesh = platform::MeshKind::Custom;
                bodyRenderer->customMesh = assets::PawnMesh();
                bodyRenderer->material = assets::TokenBodyMaterial(colour);
                GameObject* sticker = d.CreateObject("Sticker", &root.transform);
                sticker->transform.localPosition = {0, foot + 2.45f, 0};
                auto* stickerRenderer = sticker->AddComponent<platform::SpriteRenderer>();
                stickerRenderer->size = {1.1f, 1.1f};
                sticker->AddComponent<PlayerVisual>();
                // PlayerVisual turns the sticker's face (+z) to the camera, and a sprite seen
                // from its +z side is mirrored: mirrored once more, it reads the right way round.
                sticker->transform.localScale = {-1, 1, 1};
                GameObject* arrow = d.CreateObject("Arrow", &root.transform);
                arrow->transform.localPosition = {0, foot + 3.55f, 0};
                auto* arrowRenderer = arrow->AddComponent<platform::MeshRenderer>();
                arrowRenderer->mesh = platform::MeshKind::Custom;
                arrowRenderer->customMesh = assets::ArrowMesh();
                arrowRenderer->material = assets::ArrowMaterial();
                // The arrow and the glow start hidden and are switched as whole objects, through
                // the pointers given to TokenComponent below.
                arrow->SetActive(false);
                GameObject* glow = d.CreateObject("Glow", &root.transform);
                // Lifted slightly off the board, since two flat surfaces at the same height would
                // flicker against each other.
                glow->transform.localPosition = {0, foot + 0.03f, 0};
                glow->transform.localScale = {2.2f, 1, 2.2f};
                auto* glowRenderer = glow->AddComponent<platform::MeshRenderer>();
                glowRenderer->mesh = platform::MeshKind::Plane;
                glowRenderer->material = assets::GlowMaterial();
                glow->SetActive(false);

                // With its centre at 0.8 and a height of 1.6, the box starts at the token's origin
                // and rises from there; it does not reach down to the foot.
                auto* box = root.AddComponent<platform::BoxCollider>();
                box->center = {0, 0.8f, 0};
                box->size = {0.8f, 1.6f, 0.8f};
                auto* trigger = root.AddComponent<platform::SphereCollider>();
                trigger->isTrigger = true;
                trigger->center = {0, 0.8f, 0};
                // Two such triggers touch only when their centres are less than 1.2 apart, and a
                // trigger meets a neighbour's box along an axis below 0.6 + 0.4 = 1.0. Tokens
                // centred on squares 2 units apart stay clear of both limits, so keep the radius
                // under 1.
                trigger->radius = 0.6f;
                auto* animator = root.AddComponent<platform::Animator>();
                auto* dance = root.AddComponent<assets::TokenDance>();
                dance->animator = animator;
                // Only the body and the sticker are handed over as moving parts; the ring, the
                // glow and the colliders belong to other objects or to the root. The animator is
                // the same one that TokenComponent receives.
                dance->parts = {&body->transform, &sticker->transform};
                // Added last because it needs pointers to the sticker, the animator and both
                // markers, which must exist by now.
                auto* tc = root.AddComponent<TokenComponent>();
                tc->partySprite = stickerRenderer;
                tc->tokenAnimator = animator;
                tc->arrowMarker = arrow;
                tc->glowMarker = glow;
            }};
}

// Where the match camera stands while it frames the middle of the board, the point it looks at
// from there (it never turns), and how far it glides from there on either axis.
constexpr Vector3 CAMERA_OFFSET{0, 74, -32};
// The origin is the middle of the board, which is why CAMERA_OFFSET can serve both as an offset
// from the board and as the camera's starting position.
constexpr Vector3 CAMERA_LOOKS_AT{0, 0, 0};
constexpr float CAMERA_GLIDE = 1.5f;

// The corner of the board next to each colour's yard, by PlayerType.
Vector3 CornerOf(PlayerType t) {
    // Half the side of a board of 15 squares. With squares 2 units wide this is 15, so the blue
    // corner is at (-15, 0, -15) and the green one at (15, 0, 15).
    const float far = 7.5f * board::CELL;
    switch (t) {
        case PlayerType::BLUE:
            return {-far, 0, -far};
        case PlayerType::GREEN:
            return {far, 0, far};
        case PlayerType::RED:
            return {-far, 0, far};
        case PlayerType::YELLOW:
            return {far, 0, -far};
    }
    // Reached only by a value outside the four colours; it gives the function a result on that
    // path too.
    return {};
}

// Must run before the interface is built and before the die gets its network view, as both use
// objects stored here. Things that have to turn with the board are made as children of the ground
// object; the camera and the die are not.
void BuildBoardAndPieces(platform::Device& d, GameManager* gm, assets::Theme theme) {
    GameObject* cam = d.CreateObject("Main Camera");
    // BuildPauseMenu finds the camera by this tag, so the two strings must match.
    cam->tag = "MainCamera";
    // High enough that every square, yard slot and token of a turned board is on the screen,
    // clear of the seat bars above and the roll button below, wherever the camera glides
    // within its bounds as it follows the action.
    cam->transform.SetPosition(CAMERA_OFFSET);
    // Has to follow SetPosition, because the direction is worked out from where the camera stands.
    // From 74 up and 32 back, the view tilts down by about 67 degrees.
    cam->transform.LookAt(CAMERA_LOOKS_AT);
    auto* camera = cam->AddComponent<platform::Camera>();
    camera->fieldOfView = 50;
    auto* follow = cam->AddComponent<DynamicCamera>();
    follow->offset = CAMERA_OFFSET;
    // The limits are positions of the camera itself, not of the point it watches: x runs from -1.5
    // to 1.5 and z from -33.5 to -30.5.
    follow->minX = CAMERA_OFFSET.x - CAMERA_GLIDE;
    follow->maxX = CAMERA_OFFSET.x + CAMERA_GLIDE;
    follow->minZ = CAMERA_OFFSET.z - CAMERA_GLIDE;
    follow->maxZ = CAMERA_OFFSET.z + CAMERA_GLIDE;
    follow->cam = camera;

    GameObject* groundObject = d.CreateObject("Ground");
    gm->ground = groundObject->AddComponent<Ground>();
    // The squares are built under the ground's transform, so turning the ground carries them along
    // with the scenery and the roll controls.
    board::Graph graph = board::Build(d, &groundObject->transform);
    // The per-colour arrays are indexed by the numeric value of PlayerType, here and in the rest
    // of the file. Changing the enum's values changes which slot each colour uses.
    for (PlayerType c : ALL_COLOURS) {
        auto& slots = gm->spawnNodesByColour[static_cast<int>(c)];
        // The manager keeps the slots' game objects, not the SpawnNode components, in the same
        // order as the graph lists them.
        for (SpawnNode* s : graph.yards[static_cast<int>(c)]) slots.push_back(&s->gameObject());
        gm->tokenTemplates[static_cast<int>(c)] = TokenTemplate(c);
        gm->captureEffects[static_cast<int>(c)] = {std::string("CaptureEffect-") + ToString(c),
                                                   nullptr};
        gm->returnEffects[static_cast<int>(c)] = {std::string("ReturnEffect-") + ToString(c),
                                                  nullptr};
    }

    // Three looks of the board: a texture on the shared board material, scenery and a model.
    gm->BoardMterial = std::make_shared<platform::Material>();
    gm->BoardMterial->name = "board";
    for (int i = 0; i < 3; ++i) {
        GameObject* model =
            d.CreateObject("BoardModel" + std::to_string(i), &groundObject->transform);
        auto* r = model->AddComponent<platform::MeshRenderer>();
        r->mesh = platform::MeshKind::Plane;
        // All three models point to this one material, so a texture set on it shows on whichever
        // model is visible.
        r->material = gm->BoardMterial;
        // A side of 15 squares, the same measure that CornerOf halves; the two have to change
        // together.
        model->transform.localScale = {15 * board::CELL, 1, 15 * board::CELL};
        gm->boardModels[i] = model;
        gm->area[i] = d.CreateObject("Area" + std::to_string(i), &groundObject->transform);
        assets::BuildScenery(d, gm->area[i], i);
    }
    gm->boardTextures = assets::BoardTextures();

    // The political theme gets a chair and any other theme a trophy. Both end up in
    // chairTransform, so code using that field must not assume that it holds a chair.
    GameObject* chair = d.CreateObject(theme == assets::Theme::Political ? "Chair" : "Trophy",
                                       &groundObject->transform);
    auto* prize = chair->AddComponent<platform::MeshRenderer>();
    prize->mesh = platform::MeshKind::Custom;
    const bool political = theme == assets::Theme::Political;
    prize->customMesh = political ? assets::ChairMesh() : assets::TrophyMesh();
    prize->material = political ? assets::ChairMaterial() : assets::TrophyMaterial();
    gm->chairTransform = chair;

    GameObject* dieObject = d.CreateObject("Dice");
    // The die has no parent, so this is a world position and the die stays put when the board
    // turns.
    dieObject->transform.SetPosition({0, 6, 0});
    auto* die = dieObject->AddComponent<DiceCube>();
    die->diceAnim = dieObject->AddComponent<platform::Animator>();
    // DiceCube and DieTumble share one animator, so what the one starts can play the motion that
    // the other supplies.
    dieObject->AddComponent<assets::DieTumble>()->animator = die->diceAnim;
    // Index k holds the face with k + 1 pips, so a roll of 4 is faces[3].
    for (int k = 0; k < 6; ++k) {
        die->faces[k] = d.CreateObject("Face" + std::to_string(k + 1), &dieObject->transform);
        // A cube with the face's pips on every side, so it reads from anywhere.
        die->faces[k]->transform.localScale = {1.8f, 1.8f, 1.8f};
        auto* faceRenderer = die->faces[k]->AddComponent<platform::MeshRenderer>();
        faceRenderer->material = assets::DieFaceMaterial(k + 1);
        // Leaves exactly one face showing at the start, the six at index 5. The faces overlap in
        // the same place, so more than one active at a time would draw cubes inside each other.
        die->faces[k]->SetActive(k == 5);
    }
    gm->dice = die;

    // Comes after the die because each control keeps a pointer to it.
    for (PlayerType c : ALL_COLOURS) {
        // On the board, so that a control stays at its yard's corner when the board turns.
        GameObject* o =
            d.CreateObject(std::string("RollDice-") + ToString(c), &groundObject->transform);
        o->transform.localPosition = CornerOf(c);
        // The pad covers the yard's corner square, inside the board.
        GameObject* pad = d.CreateObject("Pad", &o->transform);
        const Vector3 corner = CornerOf(c);
        // Moves the pad's centre half a square inwards on both axes. For green, the corner (15,
        // 15) gives a centre of (14, 14), and a pad 2 units wide then covers 13 to 15. The 1.0 is
        // half of a 2 unit square and must follow board::CELL if that changes.
        pad->transform.localPosition = {corner.x > 0 ? -1.0f : 1.0f, 0.03f,
                                        corner.z > 0 ? -1.0f : 1.0f};
        pad->transform.localScale = {board::CELL, 1, board::CELL};
        auto* padRenderer = pad->AddComponent<platform::MeshRenderer>();
        padRenderer->mesh = platform::MeshKind::Plane;
        padRenderer->material = assets::RollControlMaterial(c);
        auto* control = o->AddComponent<RollDiceButton>();
        control->playerType = c;
        control->diceCube = die;
        control->animator = o->AddComponent<platform::Animator>();
        auto* box = o->AddComponent<platform::BoxCollider>();
        box->size = {3, 1, 3};
        // Starts switched off, so the control takes no taps until the collider is enabled through
        // diceRollCollider.
        box->enabled = false;
        control->diceRollCollider = box;
        control->refTransform = o;
        auto* pulse = o->AddComponent<assets::RollControlPulse>();
        pulse->animator = control->animator;
        // Only the pad is given to the pulse; the control's root, which carries the collider, is
        // not.
        pulse->pad = &pad->transform;
        gm->Rolldice[static_cast<int>(c)] = control;
        // The camera learns of all four controls here, so this loop has to run after the camera
        // has been set up.
        follow->buttons.push_back(control);
    }
}

// Adds the match's own clips to the sound objects that BuildSceneSound sets up. The GameAudio
// object is found by no pointer in the manager: nothing here stores one.
void BuildSound(platform::Device& d) {
    BuildSceneSound(d);
    auto* game = d.CreateObject("GameAudio")->AddComponent<GameAudio>();
    game->DiceRollClip = assets::DiceRollClip();
    game->palyerMoveClip = assets::TokenStepClip();
    game->gameBg = assets::MusicLoopClip();
}

// The ready-made phrases of the chat menu.
constexpr const char* CHAT_PHRASES[] = {"Good luck, everyone!", "Nice move!",   "Come on, six!",
                                        "Oh no, not again!",    "Well played!", "Race you home!"};

// The sticker and chat buttons with their cool-down overlays, the two menus they open and the
// chat display (the sticker display is made with the celebrations, to draw over the end panels).
void BuildStickersAndChat(platform::Device& d, platform::Transform* root, GameManager* gm) {
    using namespace ui_kit;
    // Makes a button with its cool-down overlay. The overlay comes back through a reference to a
    // pointer, so the caller can pass a manager field and have it filled directly.
    auto menuButton = [&](const std::string& name, const std::string& caption, float x,
                          std::function<void()> onClick, platform::Image*& overlay) {
        platform::Button* b =
            MakeButton(d, root, name, caption, {1, 1}, {100, 100}, {x, -20}, std::move(onClick));
        overlay = MakeImage(d, &b->gameObject().transform, name + "Cooldown", {0.5f, 0.5f},
                            {100, 100}, {}, Color(0, 0, 0, 0.6f));
        // A radial fill lets the cool-down be shown as a shrinking or growing slice: 0 draws
        // nothing, as now, and 1 covers the whole button.
        overlay->type = platform::ImageType::Filled;
        overlay->fillMethod = platform::FillMethod::Radial360;
        overlay->SetFillAmount(0);
        // The overlay lies on top of its button and would otherwise catch the taps meant for it.
        overlay->raycastTarget = false;
        return b;
    };
    // An anchor of (1, 1) is the bottom right corner, since y counts downwards in this layout, so
    // negative offsets lead into the screen. The second button is 110 further left: 100 for the
    // width and 10 for the gap.
    gm->stickerButton = menuButton(
        "StickerButton", ":)", -20, [gm] { gm->ToggleEmojiMenu(); }, gm->stickerCDImage);
    gm->chatButton = menuButton(
        "ChatButton", "...", -130, [gm] { gm->ToggleChatMenu(); }, gm->chatCDImage);

    // The sticker menu: the local party's stickers, set when the match starts.
    GameObject* stickerMenu = MakeBox(d, root, "StickerMenu", {1, 1}, {300, 220}, {-20, -140});
    // Both menus sit at the same spot, 20 units above the buttons, which take up 20 to 120 from
    // the bottom edge.
    stickerMenu->AddComponent<platform::Image>()->color = Color(0, 0, 0, 0.5f);
    // Lays out three columns and two rows. Sticker 4 is in column 1 of row 1, at x = 10 + 95 = 105
    // and y = 10 + 100 = 110.
    for (int i = 0; i < 6; ++i) {
        platform::Image* img =
            MakeImage(d, &stickerMenu->transform, "Sticker" + std::to_string(i), {0, 0}, {90, 90},
                      {10.0f + 95 * (i % 3), 10.0f + 100 * (i / 3)});
        // The image pointer is captured by value, so each button passes its own picture, with
        // whatever sprite it holds at the time of the tap.
        img->gameObject().AddComponent<platform::Button>()->onClick.AddListener(
            [gm, img] { gm->ShowEmoji(img); });
        gm->stickerMenuImages.push_back(img);
    }
    stickerMenu->SetActive(false);
    gm->stickerMenu = stickerMenu;

    // The chat menu: one button per phrase, labelled with it.
    constexpr int PHRASES = static_cast<int>(std::size(CHAT_PHRASES));
    // The height follows the number of phrases: six give 20 + 420 = 440. The last button starts at
    // 360 and ends at 420, so a phrase added to the list needs no change here.
    GameObject* chatMenu =
        MakeBox(d, root, "ChatMenu", {1, 1}, {400, 20.0f + 70 * PHRASES}, {-20, -140});
    chatMenu->AddComponent<platform::Image>()->color = Color(0, 0, 0, 0.5f);
    for (int i = 0; i < PHRASES; ++i) {
        const std::string name = "ChatPhrase" + std::to_string(i);
        // Made without a click handler, because the handler needs the label, which exists only
        // once the button has been made.
        platform::Button* b =
            MakeButton(d, &chatMenu->transform, name, CHAT_PHRASES[i], {0.5f, 0}, {380, 60},
                       {0, 10.0f + 70 * i}, nullptr, Color::FromBytes(250, 244, 228));
        // Relies on MakeButton naming the caption object after the button plus "Label". The result
        // of the search is used directly, so a change to that naming has to be made here as well.
        platform::Text* label = b->gameObject()
                                    .transform.Find(name + "Label")
                                    ->gameObject()
                                    .GetComponent<platform::Text>();
        b->onClick.AddListener([gm, label] { gm->ShowChat(label); });
    }
    chatMenu->SetActive(false);
    gm->chatMenu = chatMenu;

    GameObject* chat = MakeBox(d, root, "ChatDisplay", {0.5f, 0.5f}, {560, 90}, {0, -200});
    auto* chatBackground = chat->AddComponent<platform::Image>();
    chatBackground->color = Color(0, 0, 0, 0.6f);
    // The message appears over the middle of the match, and taps should still reach what is behind
    // it.
    chatBackground->raycastTarget = false;
    gm->chatDisplayText =
        MakeText(d, &chat->transform, "ChatDisplayText", "", {0.5f, 0.5f}, {540, 80}, {}, 34);
    gm->chatDisplayText->richText = false;  // phrases of other members show as written
    chat->SetActive(false);
    gm->chatDisplay = chat;
}

// An on/off switch with its label; the check mark shows while it is on.
platform::Toggle* MakeSwitch(platform::Device& d, platform::Transform* parent,
                             const std::string& name, const std::string& caption,
                             platform::Vector2 at, bool on, std::function<void(bool)> onChange) {
    using namespace ui_kit;
    GameObject* row = MakeBox(d, parent, name, {0.5f, 0}, {520, 70}, at);
    row->AddComponent<platform::Image>()->color = Color(1, 1, 1, 0.1f);
    platform::Image* box = MakeImage(d, &row->transform, name + "Box", {0, 0.5f}, {56, 56}, {10, 0},
                                     Color::FromBytes(250, 244, 228));
    platform::Image* mark = MakeImage(d, &box->gameObject().transform, name + "Mark", {0.5f, 0.5f},
                                      {36, 36}, {}, Color::FromBytes(40, 170, 70));
    // The Toggle is on the row, so the box and the mark give up their taps and the row's own
    // background image takes them.
    box->raycastTarget = false;
    mark->raycastTarget = false;
    MakeText(d, &row->transform, name + "Label", caption, {0, 0.5f}, {420, 60}, {90, 0}, 30)
        ->alignment = platform::TextAnchor::MiddleLeft;
    auto* toggle = row->AddComponent<platform::Toggle>();
    toggle->graphic = platform::Ref<platform::Graphic>(mark);
    // Sets the starting state without raising the event, and before the listener is added, so
    // building the menu never calls onChange.
    toggle->SetIsOnWithoutNotify(on);
    toggle->onValueChanged.AddListener(std::move(onChange));
    return toggle;
}

// The pause button and the pause panel, over the rest of the match's interface. The panel is
// see-through above its box, so that a quarter turn of the board can be watched.
void BuildPauseMenu(platform::Device& d, platform::Transform* root, GameManager* gm) {
    using namespace ui_kit;
    GameObject* camera = d.FindWithTag("MainCamera");
    // The component lives on its own object and not on the panel, so hiding the panel does not
    // switch off the code that has to open it again.
    auto* pause = d.CreateObject("PauseMenu")->AddComponent<PauseMenuUI>();
    // Copies the manager's pointers as they are now, so the fader and the ground must already be
    // set.
    pause->fader = gm->fader;
    pause->ground = gm->ground;
    // Both lookups allow for a missing camera, and either component may be null, which the
    // switches below take into account.
    pause->cam = camera ? camera->GetComponent<DynamicCamera>() : nullptr;
    pause->cc = camera ? camera->GetComponent<platform::draw::ColorGrading>() : nullptr;

    // At 205 from the top it lies just below the seat bars, which run from 104 to 194.
    MakeButton(d, root, "PauseButton", "II", {0, 0}, {90, 90}, {20, 205},
               [pause] { pause->TogglePanel(); });
    GameObject* panel = MakePanel(d, root, "PausePanel", Color(0, 0, 0, 0.35f));
    GameObject* box = MakeBox(d, &panel->transform, "PauseBox", {0.5f, 1}, {640, 480}, {0, -30});
    box->AddComponent<platform::Image>()->color = Color::FromBytes(40, 56, 98);
    platform::Transform* b = &box->transform;
    MakeText(d, b, "PauseTitle", "PAUSED", {0.5f, 0}, {600, 70}, {0, 15}, 48,
             Color::FromBytes(255, 204, 64));
    // The switch starts from the camera's current setting. Without a camera component it shows as
    // on, and the test for null comes first so that isDynamic is not read through a null pointer.
    // The colour switch below follows the same pattern.
    MakeSwitch(d, b, "FollowCameraToggle", "Camera follows the action", {0, 90},
               !pause->cam || pause->cam->isDynamic,
               [pause](bool on) { pause->SetDynamicCam(on); });
    MakeSwitch(d, b, "ColourEffectsToggle", "Colour effects", {0, 170},
               !pause->cc || pause->cc->enabled, [pause](bool on) { pause->SetCC(on); });
    MakeButton(d, b, "RotateBoardButton", "TURN BOARD", {0.5f, 0}, {300, 80}, {0, 255},
               [pause] { pause->Rotate(); });
    // The three lower buttons are 180 wide and 200 apart, which leaves gaps of 20 and fits them
    // into the 640 of the box.
    MakeButton(d, b, "ResumeButton", "RESUME", {0.5f, 1}, {180, 90}, {-200, -25},
               [pause] { pause->Close(); });
    MakeButton(d, b, "RetryButton", "RETRY", {0.5f, 1}, {180, 90}, {0, -25},
               [pause] { pause->Retry(); });
    MakeButton(d, b, "MenuButton", "MENU", {0.5f, 1}, {180, 90}, {200, -25},
               [pause] { pause->Menu(); });
    pause->panel = panel;
}

// Objects on one canvas draw in the order they are made, later ones on top, so the order of the
// blocks below is also the stacking order. Moving a block can put it behind a dimmed panel.
void BuildInterface(platform::Device& d, GameManager* gm, assets::Theme theme) {
    using namespace ui_kit;
    GameObject* canvas = MakeCanvas(d, "MatchCanvas", 0);
    platform::Transform* root = &canvas->transform;

    // Seat bars along the top, a highlighted and a plain image per slot.
    // Below the advert banner, which takes the top 100 units when it shows.
    GameObject* bars = MakeBox(d, root, "SeatBars", {0.5f, 0}, {700, 90}, {0, 104});
    // The seats run clockwise as the camera sees the yards, from red at the top left to blue at
    // the bottom left. Index k is therefore a seat slot and not a PlayerType value.
    static constexpr PlayerType BAR_ORDER[4] = {PlayerType::RED, PlayerType::GREEN,
                                                PlayerType::YELLOW, PlayerType::BLUE};
    for (int k = 0; k < 4; ++k) {
        gm->playerUISpriteArray[k] = assets::SeatBarSprite(BAR_ORDER[k]);
        // Centres the four slots on the bar: x is -262.5, -87.5, 87.5 and 262.5. The plain images
        // are 165 wide and leave gaps of 10, while a highlighted one fills its 175 completely.
        const Vector2 at{-262.5f + 175.0f * k, 0};
        gm->playerUnhighlightedUIArray[k] =
            MakeImage(d, &bars->transform, "SeatBar" + std::to_string(k), {0.5f, 0.5f}, {165, 70},
                      at, Color(1, 1, 1, 0.6f));
        gm->playerHighlightedUIIArray[k] = MakeImage(
            d, &bars->transform, "SeatBarOn" + std::to_string(k), {0.5f, 0.5f}, {175, 84}, at);
        // The highlighted image lies over the plain one, so showing or hiding it is enough to mark
        // a seat.
        gm->playerHighlightedUIIArray[k]->gameObject().SetActive(false);
    }

    // The local colour indicator.
    GameObject* indicator = MakeBox(d, root, "LocalColour", {0, 1}, {240, 60}, {20, -20});
    auto* pui = indicator->AddComponent<PlayerUi>();
    for (int i = 0; i < 4; ++i) {
        // The four swatches start at x = 10, 68, 126 and 184; the last ends at 234, inside the
        // width of 240.
        pui->palyerUiColor.push_back(MakeImage(d, &indicator->transform,
                                               "LocalColour" + std::to_string(i), {0, 0.5f},
                                               {50, 50}, {10.0f + 58 * i, 0}));
    }
    gm->playerimg = pui;
    for (PlayerType c : ALL_COLOURS) {
        gm->PlayerUi[static_cast<int>(c)] = assets::ColourSprite(c);
    }

    gm->variantTimerText = MakeText(d, root, "VariantTimer", "", {1, 0}, {200, 60}, {-20, 200}, 40);
    gm->variantInfoText = MakeText(d, root, "VariantInfo", "", {1, 0}, {200, 40}, {-20, 255}, 24);

    GameObject* clock = MakeBox(d, root, "TurnClock", {0.5f, 0}, {120, 120}, {0, 200});
    gm->playerTime = MakeImage(d, &clock->transform, "PlayerTime", {0.5f, 0.5f}, {110, 110});
    // Filled mode lets the clock show a share of its picture through the fill amount.
    gm->playerTime->type = platform::ImageType::Filled;
    gm->turnClockPanel = clock;

    // The manager keeps the game object and not the text, so the prompt can be shown or hidden as
    // a whole.
    gm->TaptoStart = &MakeText(d, root, "TapToStart", "Tap your dice to roll!", {0.5f, 1},
                               {600, 60}, {0, -260}, 34)
                          ->gameObject();
    GameObject* rollDice =
        &MakeButton(d, root, "RollDiceButton", "ROLL", {0.5f, 1}, {220, 90}, {0, -140}, [gm] {
             gm->DiceRoll();
         })->gameObject();
    gm->RollDice = rollDice;

    // All hints use the same place in the middle, so they are meant to be shown one at a time;
    // each starts hidden.
    auto hint = [&](const std::string& name, const std::string& text) {
        GameObject* panel = MakeBox(d, root, name, {0.5f, 0.5f}, {560, 140}, {0, 260});
        panel->AddComponent<platform::Image>()->color = Color(0, 0, 0, 0.6f);
        // The hints ask for a tap on the dice or a token, so their background must not catch that
        // tap.
        panel->GetComponent<platform::Image>()->raycastTarget = false;
        MakeText(d, &panel->transform, name + "Text", text, {0.5f, 0.5f}, {540, 120}, {}, 28);
        panel->SetActive(false);
        return panel;
    };
    gm->tutorialHint1 = hint("TutorialHint1", "It's your turn!\r\nTap your dice to roll.");
    gm->tutorialHint2 = hint("TutorialHint2", "A six!\r\nTap a glowing token to bring it out.");
    gm->tutorialHint3 = hint("TutorialHint3", "Tap the dice in your corner.");

    // The variant intro.
    GameObject* intro = MakePanel(d, root, "VariantIntro", Color(0, 0, 0, 0.75f));
    MakeText(d, &intro->transform, "VariantIntroText",
             "First token home wins!\r\nBeat the clock or the turn limit.", {0.5f, 0.5f},
             {620, 200}, {0, -80}, 34);
    MakeButton(d, &intro->transform, "StartVariantButton", "START", {0.5f, 0.5f}, {260, 90},
               {0, 100}, [gm] { gm->StartVariantGame(); });
    intro->SetActive(false);
    gm->variantIntroPanel = intro;

    // Made before the end panels, so that those cover the open menus and the chat.
    BuildStickersAndChat(d, root, gm);

    // The test is for the film theme, while the prize on the board tests for the political one.
    // With two themes they agree; a third would get the trophy together with the word "election"
    // until both places are extended.
    const std::string themeWord = theme == assets::Theme::Filmy ? "award" : "election";
    // Adds the two buttons without click handlers and passes them to the manager in parallel
    // arrays. Index 0 is the "you won" panel, then come the "someone else won", result and defeat
    // panels, in the order of the calls below.
    auto endButtons = [&](GameObject* panel) {
        gm->exitButtonArray.push_back(MakeButton(d, &panel->transform, panel->name + "Exit", "EXIT",
                                                 {0.5f, 1}, {240, 90}, {-140, -120}));
        gm->playAgainButtonArray.push_back(MakeButton(d, &panel->transform,
                                                      panel->name + "PlayAgain", "PLAY AGAIN",
                                                      {0.5f, 1}, {240, 90}, {140, -120}));
    };

    GameObject* youWon = MakePanel(d, root, "YouWonPanel", Color(0, 0, 0, 0.8f));
    MakeText(d, &youWon->transform, "YouWonText", "You have won the " + themeWord + "!",
             {0.5f, 0.5f}, {640, 140}, {0, -200}, 44);
    // Kept as an object of its own so that it can be hidden while the rest of the panel stays.
    gm->keepWatchingButton =
        &MakeButton(d, &youWon->transform, "KeepWatchingButton", "KEEP WATCHING", {0.5f, 0.5f},
                    {320, 90}, {0, 60}, [gm] { gm->HideYouWonUI(); })
             ->gameObject();
    endButtons(youWon);
    youWon->SetActive(false);
    gm->youWonPanel = youWon;

    GameObject* someone = MakePanel(d, root, "SomeoneElseWonPanel", Color(0, 0, 0, 0.7f));
    gm->someoneElseWonInfo1Text = MakeText(d, &someone->transform, "SomeoneElseWonInfo1", "",
                                           {0.5f, 0.5f}, {640, 140}, {0, -160}, 38);
    gm->someoneElseWonInfo2Text = MakeText(d, &someone->transform, "SomeoneElseWonInfo2", "",
                                           {0.5f, 0.5f}, {640, 120}, {0, -20}, 32);
    MakeButton(d, &someone->transform, "KeepPlayingButton", "YES", {0.5f, 0.5f}, {240, 90},
               {0, 120}, [gm] { gm->HideSomeoneElseWonUI(); });
    endButtons(someone);
    someone->SetActive(false);
    gm->someoneElseWonPanel = someone;

    GameObject* result = MakePanel(d, root, "ResultPanel", Color(0, 0, 0, 0.8f));
    // Pointers to the manager's four separate fields let one loop fill them. The lines are 90
    // apart, at y = -240, -150, -60 and 30.
    platform::Text** places[4] = {&gm->firstPlaceText, &gm->secondPlaceText, &gm->thirdPlaceText,
                                  &gm->fourthPlaceText};
    for (int i = 0; i < 4; ++i) {
        *places[i] = MakeText(d, &result->transform, "Place" + std::to_string(i + 1), "",
                              {0.5f, 0.5f}, {520, 80}, {0, -240.0f + 90 * i}, 40);
    }
    endButtons(result);
    result->SetActive(false);
    gm->resultPanel = result;

    GameObject* defeat = MakePanel(d, root, "DefeatPanel", Color(0, 0, 0, 0.8f));
    gm->youlostUIText =
        MakeText(d, &defeat->transform, "YouLostText", "", {0.5f, 0.5f}, {640, 160}, {0, -160}, 40);
    endButtons(defeat);
    defeat->SetActive(false);
    gm->defeatPanel = defeat;

    // The goal celebration and the sticker display come after the end panels, so that they
    // draw over their dimmed backgrounds: a finish shows both at once with its panel. The
    // display sits between the seat bars and the panels' texts, which it would hide.
    GameObject* celebration = MakeBox(d, root, "ReachedHomeCelebration", {0.5f, 0.5f}, {320, 320});
    gm->reachedHomeCelebrationImage = celebration->AddComponent<platform::Image>();
    // The celebration appears over the board and must let taps through.
    gm->reachedHomeCelebrationImage->raycastTarget = false;
    celebration->SetActive(false);
    gm->reachedHomeCelebrationPanel = celebration;
    GameObject* emoji = MakeBox(d, root, "EmojiDisplay", {0.5f, 0.5f}, {200, 200}, {0, -405});
    gm->emojiDisplayImage = emoji->AddComponent<platform::Image>();
    gm->emojiDisplayImage->raycastTarget = false;
    emoji->SetActive(false);
    gm->emojiDisplay = emoji;

    // The notice that a player has left, below the turn clock.
    GameObject* left = MakeBox(d, root, "PlayerLeftPanel", {0.5f, 0}, {560, 70}, {0, 330});
    auto* leftBackground = left->AddComponent<platform::Image>();
    leftBackground->color = Color(0, 0, 0, 0.6f);
    leftBackground->raycastTarget = false;
    MakeText(d, &left->transform, "PlayerLeftText", "A player has left the match.", {0.5f, 0.5f},
             {540, 60}, {}, 30);
    left->SetActive(false);
    gm->playerLeft = left;

    // The room's advert break covers the whole match until every member is back.
    GameObject* adBreak = MakePanel(d, root, "AdBreakPanel", Color(0, 0, 0, 0.85f));
    MakeText(d, &adBreak->transform, "AdBreakText",
             "Advert break\r\nWaiting for everyone to come back...", {0.5f, 0.5f}, {640, 160}, {},
             38);
    adBreak->SetActive(false);
    gm->adBreakPanel = adBreak;

    // The fader sits above everything else.
    GameObject* fadeCanvas = MakeCanvas(d, "FadeCanvas", 100);
    // Starts fully opaque, so the scene is hidden behind black until the fader lowers the alpha.
    GameObject* overlay = MakePanel(d, &fadeCanvas->transform, "FadeOverlay", Color(0, 0, 0, 1));
    // The overlay covers the whole screen on the topmost canvas; as a tap target it would block
    // every button, even when transparent.
    overlay->GetComponent<platform::Image>()->raycastTarget = false;
    auto* fader = fadeCanvas->AddComponent<ScreenFader>();
    fader->img = overlay->GetComponent<platform::Image>();
    // Must be set before BuildPauseMenu, which copies it.
    gm->fader = fader;

    // Comes last, so that the pause panel draws over everything else on the match canvas, and
    // because it needs the fader made just above.
    BuildPauseMenu(d, root, gm);
}

// Runs the builders in the order their dependencies require: the manager, the board with the die,
// then the interface.
void Build(platform::Device& d, assets::Theme theme) {
    GameObject* controller = d.CreateObject("GameManager");
    auto* gm = controller->AddComponent<GameManager>();
    gm->networkView = controller->AddComponent<platform::net::NetworkView>();
    // The match and the die have separate views with their own fixed ids, so calls for one are not
    // mixed up with calls for the other. The ids have to stay different.
    gm->networkView->viewID = online::MATCH_VIEW_ID;
    online::RegisterMatchCalls(*gm, *gm->networkView);
    BuildBoardAndPieces(d, gm, theme);
    // The die's view can be added only now, as BuildBoardAndPieces creates the die. Its calls are
    // registered with the manager too, not just with the die.
    if (gm->dice) {
        auto* dieView = gm->dice->gameObject().AddComponent<platform::net::NetworkView>();
        dieView->viewID = online::DIE_VIEW_ID;
        online::RegisterDieCalls(*gm->dice, *gm, *dieView);
    }
    BuildSound(d);
    BuildInterface(d, gm, theme);
    // The party art depends on the theme and is not read by the builders above, so it can be
    // filled in at the end.
    gm->partySpriteList = assets::PartySpriteList(theme);
    gm->partyStickersList = assets::PartyStickersList(theme);
}

}  // namespace

// Differs from BuildFilmy in the prize on the board, the wording of the victory text and the party
// art; everything else is shared.
void BuildPolitical(platform::Device& d) {
    Build(d, assets::Theme::Political);
}

void BuildFilmy(platform::Device& d) {
    Build(d, assets::Theme::Filmy);
}

}  // namespace match_scene
