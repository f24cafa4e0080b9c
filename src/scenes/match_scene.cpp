#include "scenes/match_scene.h"

#include <array>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "assets/board_art.h"
#include "assets/effect_art.h"
#include "assets/parties.h"
#include "assets/piece_art.h"
#include "assets/procedural_art.h"
#include "assets/sounds.h"
#include "core/ground.h"
#include "core/screen_fader.h"
#include "match/dice_cube.h"
#include "match/game_manager.h"
#include "match/match_prompts.h"
#include "match/node.h"
#include "match/player_ui.h"
#include "match/player_visual.h"
#include "match/roll_dice_button.h"
#include "match/seat_bars.h"
#include "match/spawn_node.h"
#include "match/token_component.h"
#include "match/token_hop.h"
#include "match/winning_ui.h"
#include "online/connection_notice.h"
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
#include "scenes/match_pause_panel.h"
#include "scenes/scene_sound.h"
#include "scenes/ui_kit.h"
#include "services/audio_manager.h"
#include "services/game_audio.h"
#include "ui/dynamic_camera.h"
#include "ui/pause_menu_ui.h"
#include "ui/safe_area.h"
#include "ui/text_animation.h"

namespace match_scene {

namespace {

using platform::Color;
using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

// The number badge of token k (1..4): a light disc with a dark rim and the number, drawn once
// per process and shared (the pixels never change).
platform::SpritePtr BadgeSprite(int k) {
    static const std::array<platform::SpritePtr, 4> sprites = [] {
        std::array<platform::SpritePtr, 4> out;
        for (int n = 1; n <= 4; ++n) {
            constexpr int SIZE = 48;
            platform::Texture t =
                assets::BlankTexture("token-badge-" + std::to_string(n), SIZE, SIZE);
            assets::FillCircle(t, SIZE / 2.0f, SIZE / 2.0f, SIZE / 2.0f - 1,
                               Color::FromBytes(40, 30, 20));
            assets::FillCircle(t, SIZE / 2.0f, SIZE / 2.0f, SIZE / 2.0f - 5,
                               Color::FromBytes(255, 248, 230));
            constexpr int SCALE = 4;
            assets::DrawGlyph(
                t, static_cast<char>('0' + n), (SIZE - assets::GLYPH_WIDTH * SCALE) / 2,
                (SIZE - assets::GLYPH_HEIGHT * SCALE) / 2, SCALE, Color::FromBytes(40, 30, 20));
            auto texture = std::make_shared<const platform::Texture>(std::move(t));
            out[n - 1] =
                std::make_shared<const platform::Sprite>(platform::Sprite{texture->name, texture});
        }
        return out;
    }();
    return k >= 1 && k <= 4 ? sprites[k - 1] : nullptr;
}

// A token: its model (a base ring, the pawn body and the party sticker on top) that hops from
// square to square over a soft shadow, the arrow and glow markers, a tap box and a trigger
// volume. The trigger reaches well into a neighbouring token on the same square but never to the
// next square (2 units away).
platform::Prefab TokenTemplate(PlayerType colour) {
    return {std::string("Token-") + ToString(colour), [colour](GameObject& root) {
                platform::Device& d = root.device();
                // The square holds the token's origin above it; the model hangs down to the board.
                const float foot = -assets::TOKEN_STAND_HEIGHT;
                // The model stands on its foot, so that it squashes onto the board as it lands.
                GameObject* model = d.CreateObject("Model", &root.transform);
                model->transform.localPosition = {0, foot, 0};
                GameObject* base = d.CreateObject("Base", &model->transform);
                base->transform.localPosition = {0, -foot, 0};
                auto* ring = base->AddComponent<platform::MeshRenderer>();
                ring->mesh = platform::MeshKind::Custom;
                ring->customMesh = assets::TokenBaseMesh();
                ring->material = assets::TokenRingMaterial(colour);
                GameObject* body = d.CreateObject("Body", &model->transform);
                body->transform.localPosition = {0, 1.0f, 0};
                auto* bodyRenderer = body->AddComponent<platform::MeshRenderer>();
                bodyRenderer->mesh = platform::MeshKind::Custom;
                bodyRenderer->customMesh = assets::PawnMesh();
                bodyRenderer->material = assets::TokenBodyMaterial(colour);
                GameObject* sticker = d.CreateObject("Sticker", &model->transform);
                sticker->transform.localPosition = {0, 2.45f, 0};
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
                arrow->SetActive(false);
                GameObject* shadow = d.CreateObject("Shadow", &root.transform);
                shadow->transform.localPosition = {0, foot + TokenHop::SHADOW_LIFT, 0};
                shadow->transform.localScale = {1.9f, 1, 1.9f};
                auto* shadowRenderer = shadow->AddComponent<platform::MeshRenderer>();
                shadowRenderer->mesh = platform::MeshKind::Plane;
                shadowRenderer->material = assets::TokenShadowMaterial(assets::SHADOW_LEVELS - 1);
                GameObject* glow = d.CreateObject("Glow", &root.transform);
                glow->transform.localPosition = {0, foot + 0.03f, 0};
                glow->transform.localScale = {2.2f, 1, 2.2f};
                auto* glowRenderer = glow->AddComponent<platform::MeshRenderer>();
                glowRenderer->mesh = platform::MeshKind::Plane;
                glowRenderer->material = assets::GlowMaterial();
                glow->SetActive(false);
                // The badge with the token's number floats above the arrow, facing the camera;
                // its number is set when the seat is made.
                GameObject* badge = d.CreateObject("Badge", &root.transform);
                badge->transform.localPosition = {0, foot + 4.6f, 0};
                badge->transform.localScale = {-1, 1, 1};
                auto* badgeRenderer = badge->AddComponent<platform::SpriteRenderer>();
                badgeRenderer->size = {1.5f, 1.5f};
                badge->AddComponent<PlayerVisual>();
                badge->SetActive(false);

                auto* box = root.AddComponent<platform::BoxCollider>();
                box->center = {0, 0.8f, 0};
                box->size = {0.8f, 1.6f, 0.8f};
                auto* trigger = root.AddComponent<platform::SphereCollider>();
                trigger->isTrigger = true;
                trigger->center = {0, 0.8f, 0};
                trigger->radius = 0.6f;
                auto* animator = root.AddComponent<platform::Animator>();
                auto* dance = root.AddComponent<assets::TokenDance>();
                dance->animator = animator;
                dance->parts = {&body->transform, &sticker->transform};
                auto* hop = root.AddComponent<TokenHop>();
                hop->model = &model->transform;
                hop->shadow = &shadow->transform;
                hop->shadowRenderer = shadowRenderer;
                for (int level = 0; level < assets::SHADOW_LEVELS; ++level)
                    hop->shadowLevels.push_back(assets::TokenShadowMaterial(level));
                hop->footDepth = assets::TOKEN_STAND_HEIGHT;
                auto* tc = root.AddComponent<TokenComponent>();
                tc->partySprite = stickerRenderer;
                tc->tokenAnimator = animator;
                tc->arrowMarker = arrow;
                tc->glowMarker = glow;
                tc->numberBadge = badge;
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

void BuildBoardAndPieces(platform::Device& d, GameManager* gm, assets::Theme theme) {
    GameObject* cam = d.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    // High enough that every square, yard slot and token of a turned board is on the screen,
    // clear of the seat bars above and the roll button below, wherever the camera glides
    // within its bounds as it follows the action.
    cam->transform.SetPosition(CAMERA_OFFSET);
    cam->transform.LookAt(CAMERA_LOOKS_AT);
    auto* camera = cam->AddComponent<platform::Camera>();
    camera->fieldOfView = 50;
    auto* follow = cam->AddComponent<DynamicCamera>();
    follow->offset = CAMERA_OFFSET;
    follow->minX = CAMERA_OFFSET.x - CAMERA_GLIDE;
    follow->maxX = CAMERA_OFFSET.x + CAMERA_GLIDE;
    follow->minZ = CAMERA_OFFSET.z - CAMERA_GLIDE;
    follow->maxZ = CAMERA_OFFSET.z + CAMERA_GLIDE;
    follow->cam = camera;

    GameObject* groundObject = d.CreateObject("Ground");
    gm->ground = groundObject->AddComponent<Ground>();
    board::Graph graph = board::Build(d, &groundObject->transform);
    for (PlayerType c : ALL_COLOURS) {
        auto& slots = gm->spawnNodesByColour[static_cast<int>(c)];
        for (SpawnNode* s : graph.yards[static_cast<int>(c)]) slots.push_back(&s->gameObject());
        gm->tokenTemplates[static_cast<int>(c)] = TokenTemplate(c);
        gm->captureEffects[static_cast<int>(c)] =
            assets::CaptureEffect(c, &groundObject->transform);
        gm->returnEffects[static_cast<int>(c)] = assets::ReturnEffect(c);
    }

    // Three looks of the board: a texture on the shared board material, scenery and a model.
    gm->BoardMterial = std::make_shared<platform::Material>();
    gm->BoardMterial->name = "board";
    for (int i = 0; i < 3; ++i) {
        GameObject* model =
            d.CreateObject("BoardModel" + std::to_string(i), &groundObject->transform);
        auto* r = model->AddComponent<platform::MeshRenderer>();
        r->mesh = platform::MeshKind::Plane;
        r->material = gm->BoardMterial;
        model->transform.localScale = {15 * board::CELL, 1, 15 * board::CELL};
        gm->boardModels[i] = model;
        gm->area[i] = d.CreateObject("Area" + std::to_string(i), &groundObject->transform);
        assets::BuildScenery(d, gm->area[i], i);
    }
    gm->boardTextures = assets::BoardTextures();

    GameObject* chair = d.CreateObject(theme == assets::Theme::Political ? "Chair" : "Trophy",
                                       &groundObject->transform);
    auto* prize = chair->AddComponent<platform::MeshRenderer>();
    prize->mesh = platform::MeshKind::Custom;
    const bool political = theme == assets::Theme::Political;
    prize->customMesh = political ? assets::ChairMesh() : assets::TrophyMesh();
    prize->material = political ? assets::ChairMaterial() : assets::TrophyMaterial();
    gm->chairTransform = chair;

    GameObject* dieObject = d.CreateObject("Dice");
    dieObject->transform.SetPosition({0, 6, 0});
    auto* die = dieObject->AddComponent<DiceCube>();
    die->diceAnim = dieObject->AddComponent<platform::Animator>();
    dieObject->AddComponent<assets::DieTumble>()->animator = die->diceAnim;
    for (int k = 0; k < 6; ++k) {
        die->faces[k] = d.CreateObject("Face" + std::to_string(k + 1), &dieObject->transform);
        // A cube with the face's pips on every side, so it reads from anywhere.
        die->faces[k]->transform.localScale = {1.8f, 1.8f, 1.8f};
        auto* faceRenderer = die->faces[k]->AddComponent<platform::MeshRenderer>();
        faceRenderer->material = assets::DieFaceMaterial(k + 1);
        die->faces[k]->SetActive(k == 5);
    }
    gm->dice = die;

    for (PlayerType c : ALL_COLOURS) {
        // On the board, so that a control stays at its yard's corner when the board turns.
        GameObject* o =
            d.CreateObject(std::string("RollDice-") + ToString(c), &groundObject->transform);
        o->transform.localPosition = CornerOf(c);
        // The pad covers the yard's corner square, inside the board.
        GameObject* pad = d.CreateObject("Pad", &o->transform);
        const Vector3 corner = CornerOf(c);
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
        box->enabled = false;
        control->diceRollCollider = box;
        control->refTransform = o;
        auto* pulse = o->AddComponent<assets::RollControlPulse>();
        pulse->animator = control->animator;
        pulse->pad = &pad->transform;
        gm->Rolldice[static_cast<int>(c)] = control;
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
    auto menuButton = [&](const std::string& name, assets::Icon icon, float x,
                          std::function<void()> onClick, platform::Image*& overlay) {
        platform::Button* b =
            MakeIconButton(d, root, name, icon, {1, 1}, {100, 100}, {x, -20}, std::move(onClick));
        overlay = MakeImage(d, &b->gameObject().transform, name + "Cooldown", {0.5f, 0.5f},
                            {100, 100}, {}, Color(0, 0, 0, 0.6f));
        overlay->type = platform::ImageType::Filled;
        overlay->fillMethod = platform::FillMethod::Radial360;
        overlay->SetFillAmount(0);
        overlay->raycastTarget = false;
        return b;
    };
    gm->stickerButton = menuButton(
        "StickerButton", assets::Icon::Sticker, -20, [gm] { gm->ToggleEmojiMenu(); },
        gm->stickerCDImage);
    gm->chatButton = menuButton(
        "ChatButton", assets::Icon::Chat, -130, [gm] { gm->ToggleChatMenu(); }, gm->chatCDImage);

    // The sticker menu: the local party's stickers, set when the match starts.
    GameObject* stickerMenu = MakeBox(d, root, "StickerMenu", {1, 1}, {300, 220}, {-20, -140});
    stickerMenu->AddComponent<platform::Image>()->color = Color(0, 0, 0, 0.5f);
    for (int i = 0; i < 6; ++i) {
        platform::Image* img =
            MakeImage(d, &stickerMenu->transform, "Sticker" + std::to_string(i), {0, 0}, {90, 90},
                      {10.0f + 95 * (i % 3), 10.0f + 100 * (i / 3)});
        img->gameObject().AddComponent<platform::Button>()->onClick.AddListener(
            [gm, img] { gm->ShowEmoji(img); });
        gm->stickerMenuImages.push_back(img);
    }
    stickerMenu->SetActive(false);
    gm->stickerMenu = stickerMenu;

    // The chat menu: one button per phrase, labelled with it.
    constexpr int PHRASES = static_cast<int>(std::size(CHAT_PHRASES));
    GameObject* chatMenu =
        MakeBox(d, root, "ChatMenu", {1, 1}, {400, 20.0f + 70 * PHRASES}, {-20, -140});
    chatMenu->AddComponent<platform::Image>()->color = Color(0, 0, 0, 0.5f);
    for (int i = 0; i < PHRASES; ++i) {
        const std::string name = "ChatPhrase" + std::to_string(i);
        platform::Button* b =
            MakeButton(d, &chatMenu->transform, name, CHAT_PHRASES[i], {0.5f, 0}, {380, 60},
                       {0, 10.0f + 70 * i}, nullptr, Color::FromBytes(250, 244, 228));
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
    chatBackground->raycastTarget = false;
    gm->chatDisplayText =
        MakeText(d, &chat->transform, "ChatDisplayText", "", {0.5f, 0.5f}, {540, 80}, {}, 34);
    gm->chatDisplayText->richText = false;  // phrases of other members show as written
    chat->SetActive(false);
    gm->chatDisplay = chat;
}

// The sizes of a hint bubble's body: for a text of up to two lines and of three, and the
// margin its text keeps inside it.
constexpr Vector2 BUBBLE_SIZE{460, 112};
constexpr Vector2 TALL_BUBBLE_SIZE{460, 150};
constexpr Vector2 BUBBLE_PADDING{36, 24};

// A hint bubble's tail leaving its body on that side: a wedge in the body's colour, widest where
// it meets the body, drawn for one scene (the colour follows the theme).
platform::SpritePtr TailSprite(TailSide side, Color colour) {
    constexpr int ALONG = 48, OUT = 40;  // pixels across the wedge and out to its point
    const bool vertical = side == TailSide::Top || side == TailSide::Bottom;
    const int w = vertical ? ALONG : OUT, h = vertical ? OUT : ALONG;
    platform::Texture t = assets::BlankTexture("hint-tail", w, h);
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    std::array<Vector2, 3> wedge;
    switch (side) {
        case TailSide::Bottom:
            wedge = {{{0, 0}, {W, 0}, {W / 2, H}}};
            break;
        case TailSide::Top:
            wedge = {{{0, H}, {W, H}, {W / 2, 0}}};
            break;
        case TailSide::Right:
            wedge = {{{0, 0}, {0, H}, {W, H / 2}}};
            break;
        case TailSide::Left:
            wedge = {{{W, 0}, {W, H}, {0, H / 2}}};
            break;
    }
    assets::FillPolygon(t, wedge, colour);
    return assets::SpriteOf(std::move(t));
}

// A prompt of the hint slot: the object the game shows and hides, filling the slot, holding the
// look that draws it (a bubble with its text and a tail towards what it points at), which the
// slot shows only while the prompt is its first.
HintSlot::Prompt& MakePrompt(platform::Device& d, platform::Transform* slot, HintSlot* hints,
                             const std::string& name, const std::string& text,
                             const assets::UiPalette& palette, Vector2 size = BUBBLE_SIZE) {
    using namespace ui_kit;
    GameObject* prompt = MakePanel(d, slot, name);
    platform::Image* look = MakeImage(
        d, &prompt->transform, name + "Look", {0, 0}, size, {}, Color::White(),
        PanelFaceSprite(static_cast<int>(size.x), static_cast<int>(size.y), palette.card));
    look->raycastTarget = false;
    platform::Image* tail = MakeImage(d, &look->transform(), name + "Tail", {0, 0}, {36, 30});
    tail->raycastTarget = false;
    // A bubble never takes a tap: what it stands over on the board stays in reach.
    MakeText(d, &look->transform(), name + "Text", text, {0.5f, 0.5f}, size - BUBBLE_PADDING,
             {0, -2}, assets::TypeScale::BODY, palette.buttonInk)
        ->raycastTarget = false;
    prompt->SetActive(false);
    hints->prompts.push_back({prompt, &look->gameObject(), nullptr, nullptr, tail});
    return hints->prompts.back();
}

// The seat a hint speaks to: in pass-and-play whoever's turn it is, elsewhere the local seat.
PlayerType HintedSeat(const GameManager& gm) {
    if (GameManager::gameMode.Get() == GameMode::local && gm.currentPlayer)
        return gm.currentPlayer->playerType;
    return gm.mePlayer;
}

// A point of the board on the screen, when it is in front of the camera.
std::optional<Vector2> OnScreen(Vector3 world) {
    const platform::Camera* camera = platform::Camera::main();
    if (!camera) return std::nullopt;
    const Vector3 s = camera->WorldToScreenPoint(world);
    if (s.z <= 0) return std::nullopt;
    return Vector2{s.x, s.y};
}

// The screen rectangle that a box of the board covers from the ground up to a token's height.
std::optional<platform::Rect> OnScreen(Vector3 lo, Vector3 hi) {
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int k = 0; k < 8; ++k) {
        const Vector3 corner{k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z};
        const std::optional<Vector2> p = OnScreen(corner);
        if (!p) return std::nullopt;
        x0 = any ? std::min(x0, p->x) : p->x;
        y0 = any ? std::min(y0, p->y) : p->y;
        x1 = any ? std::max(x1, p->x) : p->x;
        y1 = any ? std::max(y1, p->y) : p->y;
        any = true;
    }
    return platform::Rect{x0, y0, x1 - x0, y1 - y0};
}

// How high a standing token reaches, badge included.
constexpr float TOKEN_TOP = 5;

// Where the seat's die pad shows.
std::optional<Vector2> PadOnScreen(const GameManager& gm, PlayerType seat) {
    const RollDiceButton* control = gm.Rolldice[static_cast<int>(seat)];
    const platform::Transform* pad = control ? control->transform().Find("Pad") : nullptr;
    if (!pad) return std::nullopt;
    return OnScreen(pad->position());
}

// The seat's glowing tokens, those a tap would move now.
std::vector<const Token*> GlowingTokens(const GameManager& gm, PlayerType seat) {
    std::vector<const Token*> out;
    std::shared_ptr<Player> player = gm.GetPlayerFromPlayerType(seat);
    if (!player) return out;
    for (const Token& t : player->tokens) {
        const TokenComponent* c = t.tokenComponent;
        if (c && c->glowMarker && c->glowMarker->activeInHierarchy() && t.tokenTransform)
            out.push_back(&t);
    }
    return out;
}

// Where the six hint points: the glowing token nearest the middle of them all, so that a group
// in the yard is pointed at as one.
std::optional<Vector2> GlowingOnScreen(const GameManager& gm, PlayerType seat) {
    const std::vector<const Token*> glowing = GlowingTokens(gm, seat);
    if (glowing.empty()) return std::nullopt;
    Vector3 middle{};
    for (const Token* t : glowing) middle = middle + t->tokenTransform->transform.position();
    middle = middle * (1.0f / static_cast<float>(glowing.size()));
    const Token* nearest = glowing.front();
    float best = -1;
    for (const Token* t : glowing) {
        const Vector3 v = t->tokenTransform->transform.position() - middle;
        const float d = v.x * v.x + v.z * v.z;
        if (best < 0 || d < best) {
            best = d;
            nearest = t;
        }
    }
    return OnScreen(nearest->tokenTransform->transform.position() + Vector3{0, 1, 0});
}

// What a hint bubble must not hide on the board: the seat's yard (its four slots and its die
// pad, with the tokens standing there), the die, and for the six hint the tokens it asks to tap.
std::vector<platform::Rect> BoardToKeepClear(const GameManager& gm) {
    std::vector<platform::Rect> out;
    const PlayerType seat = HintedSeat(gm);
    const auto& slots = gm.spawnNodesByColour[static_cast<int>(seat)];
    if (!slots.empty()) {
        Vector3 lo = slots.front()->transform.position(), hi = lo;
        auto grow = [&](Vector3 p) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        };
        for (const GameObject* s : slots) grow(s->transform.position());
        if (const RollDiceButton* control = gm.Rolldice[static_cast<int>(seat)]) {
            if (const platform::Transform* pad = control->transform().Find("Pad"))
                grow(pad->position());
        }
        const float half = board::CELL * 0.6f;
        if (auto r = OnScreen(lo - Vector3{half, 0, half}, hi + Vector3{half, TOKEN_TOP, half}))
            out.push_back(*r);
    }
    // The die, which shows what was rolled.
    if (gm.dice) {
        const Vector3 p = gm.dice->transform().position();
        const Vector3 half{1.2f, 1.2f, 1.2f};
        if (auto r = OnScreen(p - half, p + half)) out.push_back(*r);
    }
    for (const Token* t : GlowingTokens(gm, seat)) {
        const Vector3 p = t->tokenTransform->transform.position();
        const float half = board::CELL * 0.5f;
        if (auto r = OnScreen(p - Vector3{half, 1, half}, p + Vector3{half, TOKEN_TOP, half}))
            out.push_back(*r);
    }
    return out;
}

// The ROLL button below the board, over the glow that invites its first press (the roll
// controls hide the glow once the button has been used against the computer or online; in
// pass-and-play every new player is invited again). Both go when the match ends.
void BuildRollButton(platform::Device& d, platform::Transform* root, GameManager* gm) {
    using namespace ui_kit;
    const Vector2 size{220, 90};
    const Vector2 area = size + Vector2{150, 110};
    GameObject* group = MakeBox(d, root, "RollDiceControls", {0.5f, 1}, area, {0, -85});
    GameObject* row = MakeBox(d, &group->transform, "RollDiceRow", {0.5f, 0.5f}, area);
    platform::Image* glow = MakeImage(d, &row->transform, "RollDiceInvite", {0.5f, 0.5f}, area, {},
                                      Color::White(), assets::GlowSprite());
    glow->raycastTarget = false;
    gm->RollDice = &glow->gameObject();
    platform::Button* roll = MakeButton(d, &row->transform, "RollDiceButton", "ROLL", {0.5f, 0.5f},
                                        size, {}, [gm] { gm->DiceRoll(); });
    auto* state = group->AddComponent<OnScreenRollButton>();
    state->button = roll;
    state->row = row;
}

// A layer of the match canvas for content that keeps out of the screen's cut-outs and rounded
// corners. The canvas draws its layers in the order they are made.
GameObject* SafeLayer(platform::Device& d, platform::Transform* canvas, const std::string& name) {
    GameObject* layer = ui_kit::MakePanel(d, canvas, name);
    layer->AddComponent<SafeArea>();
    return layer;
}

// A panel that dims the whole screen, cut-outs included, with its content in the safe area.
// Returns the panel; its content goes under the child named name + "Content".
GameObject* DimPanel(platform::Device& d, platform::Transform* canvas, const std::string& name,
                     Color dim) {
    GameObject* panel = ui_kit::MakePanel(d, canvas, name, dim);
    ui_kit::FadeInOnShow(*panel, SafeLayer(d, &panel->transform, name + "Content"));
    return panel;
}

platform::Transform* ContentOf(GameObject* panel) {
    return panel->transform.Find(panel->name + "Content");
}

void BuildInterface(platform::Device& d, GameManager* gm, assets::Theme theme) {
    using namespace ui_kit;
    GameObject* canvas = MakeCanvas(d, "MatchCanvas", 0);
    platform::Transform* screen = &canvas->transform;
    platform::Transform* root = &SafeLayer(d, screen, "MatchSafeArea")->transform;

    // Seat bars along the top, a highlighted and a plain image per slot.
    // Below the advert banner, which takes the top 100 units when it shows.
    GameObject* bars = MakeBox(d, root, "SeatBars", {0.5f, 0}, {700, 90}, {0, 104});
    static constexpr PlayerType BAR_ORDER[4] = {PlayerType::RED, PlayerType::GREEN,
                                                PlayerType::YELLOW, PlayerType::BLUE};
    for (int k = 0; k < 4; ++k) {
        gm->playerUISpriteArray[k] = assets::SeatBarSprite(BAR_ORDER[k]);
        const Vector2 at{-262.5f + 175.0f * k, 0};
        gm->playerUnhighlightedUIArray[k] =
            MakeImage(d, &bars->transform, "SeatBar" + std::to_string(k), {0.5f, 0.5f}, {165, 70},
                      at, Color(1, 1, 1, 0.6f));
        gm->playerHighlightedUIIArray[k] = MakeImage(
            d, &bars->transform, "SeatBarOn" + std::to_string(k), {0.5f, 0.5f}, {175, 84}, at);
        gm->playerHighlightedUIIArray[k]->gameObject().SetActive(false);
    }
    // Over the bar images, which the match highlights: each seat's party emblem over the pawn of
    // its bar and its name on a band under it; the turn clock under the active seat's name, and
    // the pass-and-play turn banner.
    auto* seatBars = bars->AddComponent<SeatBars>();
    for (int k = 0; k < 4; ++k) {
        const Vector2 at{-262.5f + 175.0f * k, 0};
        SeatBars::Slot& slot = seatBars->slots[static_cast<size_t>(k)];
        GameObject* face = MakeBox(d, &bars->transform, "SeatFace" + std::to_string(k),
                                   {0.5f, 0.5f}, {165, 70}, at);
        slot.root = face;
        slot.emblem = MakeImage(d, &face->transform, "SeatEmblem" + std::to_string(k), {0, 0.5f},
                                {40, 40}, {6, 0});
        slot.emblem->raycastTarget = false;
        MakeImage(d, &face->transform, "SeatNameBand" + std::to_string(k), {0.5f, 0.5f}, {155, 22},
                  {0, 45}, Color(0, 0, 0, 0.5f))
            ->raycastTarget = false;
        slot.name = MakeText(d, &face->transform, "SeatName" + std::to_string(k), "", {0.5f, 0.5f},
                             {150, 22}, {0, 45}, 18);
        face->SetActive(false);
        seatBars->clockPlaces[static_cast<size_t>(k)] = {at.x, 208};
    }
    seatBars->badgeSprite = BadgeSprite;

    // The local colour indicator. The seat bars say who is who (the local seat comes first), so
    // the row stays out of sight.
    GameObject* indicator = MakeBox(d, root, "LocalColour", {0, 1}, {240, 60}, {20, -20});
    auto* pui = indicator->AddComponent<PlayerUi>();
    for (int i = 0; i < 4; ++i) {
        pui->palyerUiColor.push_back(MakeImage(d, &indicator->transform,
                                               "LocalColour" + std::to_string(i), {0, 0.5f},
                                               {50, 50}, {10.0f + 58 * i, 0}));
    }
    gm->playerimg = pui;
    indicator->SetActive(false);
    for (PlayerType c : ALL_COLOURS) {
        gm->PlayerUi[static_cast<int>(c)] = assets::ColourSprite(c);
    }

    gm->variantTimerText = MakeText(d, root, "VariantTimer", "", {1, 0}, {200, 60}, {-20, 200}, 40);
    gm->variantInfoText = MakeText(d, root, "VariantInfo", "", {1, 0}, {200, 40}, {-20, 255}, 24);

    // The turn clock: a bar that empties under the active seat's bar, with the seconds left.
    GameObject* clock = MakeBox(d, root, "TurnClock", {0.5f, 0}, {165, 34}, {0, 208});
    GameObject* clockFace = MakeBox(d, &clock->transform, "TurnClockFace", {0.5f, 0.5f}, {165, 34});
    MakeImage(d, &clockFace->transform, "TurnClockBack", {0.5f, 0.5f}, {165, 34}, {},
              Color(0, 0, 0, 0.6f))
        ->raycastTarget = false;
    MakeImage(d, &clockFace->transform, "TurnClockTrack", {0, 0.5f}, {100, 12}, {58, 0},
              Color(1, 1, 1, 0.25f))
        ->raycastTarget = false;
    gm->playerTime = MakeImage(d, &clockFace->transform, "PlayerTime", {0, 0.5f}, {100, 12},
                               {58, 0}, Color::FromBytes(255, 214, 90));
    gm->playerTime->type = platform::ImageType::Filled;
    gm->playerTime->fillMethod = platform::FillMethod::Horizontal;
    gm->playerTime->fillOrigin = platform::FillOrigin::Left;
    gm->playerTime->raycastTarget = false;
    seatBars->clockSeconds = MakeText(d, &clockFace->transform, "TurnClockSeconds", "", {1, 0.5f},
                                      {52, 30}, {-30, 0}, 20);
    gm->turnClockPanel = clock;

    // Whose turn it is in pass-and-play, under the seat bars.
    GameObject* turnBanner = MakeBox(d, root, "TurnBanner", {0.5f, 0}, {360, 56}, {0, 212});
    MakeImage(d, &turnBanner->transform, "TurnBannerBack", {0.5f, 0.5f}, {360, 56}, {},
              Color(0, 0, 0, 0.62f))
        ->raycastTarget = false;
    seatBars->turnBanner = turnBanner;
    seatBars->turnBannerText =
        MakeText(d, &turnBanner->transform, "TurnBannerText", "", {0.5f, 0.5f}, {340, 48}, {}, 32);
    turnBanner->SetActive(false);

    BuildRollButton(d, root, gm);

    // The tutorial hints and the tap-to-start prompt share the screen, one at a time: the six
    // hint first (it asks for a choice now), then the first-turn hint, the die hint and the
    // prompt. Each bubble stands beside what it asks to tap.
    GameObject* slot = MakePanel(d, root, "HintSlot");
    auto* hints = slot->AddComponent<HintSlot>();
    const assets::UiPalette& palette = assets::PaletteOf(theme);
    for (TailSide side : {TailSide::Top, TailSide::Bottom, TailSide::Left, TailSide::Right})
        hints->tailSprites[static_cast<size_t>(side)] = TailSprite(side, palette.card);
    hints->keepClearOfBoard = [gm] { return BoardToKeepClear(*gm); };
    // The die hints speak of a roll: drawn only while the seat may roll, beside its die pad.
    const auto mayRoll = [gm] {
        const RollDiceButton* control = gm->Rolldice[static_cast<int>(HintedSeat(*gm))];
        return control && control->RollsOnButton() && !gm->moveInProgress;
    };
    const auto atPad = [gm] { return PadOnScreen(*gm, HintedSeat(*gm)); };
    HintSlot::Prompt* p =
        &MakePrompt(d, &slot->transform, hints, "TutorialHint2",
                    "A six!\r\nTap a glowing token to bring it out.", palette, TALL_BUBBLE_SIZE);
    gm->tutorialHint2 = p->prompt;
    p->target = [gm] { return GlowingOnScreen(*gm, HintedSeat(*gm)); };
    p = &MakePrompt(d, &slot->transform, hints, "TutorialHint1",
                    "It's your turn!\r\nTap your dice to roll.", palette);
    gm->tutorialHint1 = p->prompt;
    p->fits = mayRoll;
    p->target = atPad;
    p = &MakePrompt(d, &slot->transform, hints, "TutorialHint3", "Tap the dice in your corner.",
                    palette);
    gm->tutorialHint3 = p->prompt;
    p->fits = mayRoll;
    p->target = atPad;
    // Online nothing hides the prompt once it is up: it shows only while the local seat may roll.
    p = &MakePrompt(d, &slot->transform, hints, "TapToStart", "Tap your dice to roll!", palette);
    gm->TaptoStart = p->prompt;
    gm->TaptoStart->SetActive(true);
    p->fits = mayRoll;
    p->target = atPad;

    // The variant intro.
    GameObject* intro = DimPanel(d, screen, "VariantIntro", Color(0, 0, 0, 0.75f));
    MakeText(d, ContentOf(intro), "VariantIntroText",
             "First token home wins!\r\nBeat the clock or the turn limit.", {0.5f, 0.5f},
             {620, 200}, {0, -80}, 34);
    MakeButton(d, ContentOf(intro), "StartVariantButton", "START", {0.5f, 0.5f}, {260, 90},
               {0, 100}, [gm] { gm->StartVariantGame(); });
    intro->SetActive(false);
    gm->variantIntroPanel = intro;

    BuildStickersAndChat(d, &SafeLayer(d, screen, "MatchChatArea")->transform, gm);

    // The finish and end panels: one shows at a time, each with its own texts and buttons,
    // clear of one another and of the goal celebration in the middle of the screen.
    const std::string themeWord = theme == assets::Theme::Filmy ? "award" : "election";
    auto endButtons = [&](GameObject* panel) {
        gm->exitButtonArray.push_back(MakeButton(d, ContentOf(panel), panel->name + "Exit", "EXIT",
                                                 {0.5f, 1}, {240, 90}, {-140, -250}));
        gm->playAgainButtonArray.push_back(MakeButton(d, ContentOf(panel),
                                                      panel->name + "PlayAgain", "PLAY AGAIN",
                                                      {0.5f, 1}, {240, 90}, {140, -250}));
    };

    GameObject* youWon = DimPanel(d, screen, "YouWonPanel", Color(0, 0, 0, 0.8f));
    MakeText(d, ContentOf(youWon), "YouWonText", "You have won the " + themeWord + "!",
             {0.5f, 0.5f}, {640, 140}, {0, -200}, 44);
    gm->keepWatchingButton =
        &MakeButton(d, ContentOf(youWon), "KeepWatchingButton", "KEEP WATCHING", {0.5f, 0.5f},
                    {320, 90}, {0, 240}, [gm] { gm->HideYouWonUI(); })
             ->gameObject();
    endButtons(youWon);
    youWon->SetActive(false);
    gm->youWonPanel = youWon;

    GameObject* someone = DimPanel(d, screen, "SomeoneElseWonPanel", Color(0, 0, 0, 0.7f));
    gm->someoneElseWonInfo1Text = MakeText(d, ContentOf(someone), "SomeoneElseWonInfo1", "",
                                           {0.5f, 0.5f}, {640, 140}, {0, -160}, 38);
    gm->someoneElseWonInfo2Text = MakeText(d, ContentOf(someone), "SomeoneElseWonInfo2", "",
                                           {0.5f, 0.5f}, {640, 120}, {0, -20}, 32);
    MakeButton(d, ContentOf(someone), "KeepPlayingButton", "YES", {0.5f, 0.5f}, {240, 90}, {0, 120},
               [gm] { gm->HideSomeoneElseWonUI(); });
    endButtons(someone);
    someone->SetActive(false);
    gm->someoneElseWonPanel = someone;

    GameObject* result = DimPanel(d, screen, "ResultPanel", Color(0, 0, 0, 0.8f));
    platform::Text** places[4] = {&gm->firstPlaceText, &gm->secondPlaceText, &gm->thirdPlaceText,
                                  &gm->fourthPlaceText};
    gm->resultReasonText = MakeText(d, ContentOf(result), "ResultReason", "", {0.5f, 0.5f},
                                    {600, 44}, {0, -280}, 30, Color::FromBytes(255, 224, 140));
    for (int i = 0; i < 4; ++i) {
        const float y = -200.0f + 100 * i;
        *places[i] = MakeText(d, ContentOf(result), "Place" + std::to_string(i + 1), "",
                              {0.5f, 0.5f}, {520, 50}, {0, y - 14}, 40);
        gm->placeDetailTexts[static_cast<size_t>(i)] =
            MakeText(d, ContentOf(result), "PlaceDetail" + std::to_string(i + 1), "", {0.5f, 0.5f},
                     {560, 32}, {0, y + 24}, 24, Color(1, 1, 1, 0.8f));
    }
    gm->partyNameOf = [theme](const platform::SpritePtr& emblem) -> std::string {
        for (int i = 0; i < assets::PartyCount(theme); ++i) {
            if (emblem && assets::PartySprite(theme, i) == emblem)
                return assets::Parties(theme)[static_cast<size_t>(i)].shortName;
        }
        return "";
    };
    // The credits are reached from the final order.
    auto* banner = result->AddComponent<WinningUI>();
    banner->fader = nullptr;  // set with the fader below
    MakeButton(
        d, ContentOf(result), "CreditsButton", "CREDITS", {0.5f, 0.5f}, {260, 80}, {0, 190},
        [banner] { banner->Credits(); }, Color::FromBytes(250, 244, 228));
    endButtons(result);
    result->SetActive(false);
    gm->resultPanel = result;

    GameObject* defeat = DimPanel(d, screen, "DefeatPanel", Color(0, 0, 0, 0.8f));
    gm->youlostUIText =
        MakeText(d, ContentOf(defeat), "YouLostText", "", {0.5f, 0.5f}, {640, 160}, {0, -160}, 40);
    endButtons(defeat);
    defeat->SetActive(false);
    gm->defeatPanel = defeat;

    // The goal celebration and the sticker display come after the end panels, so that they
    // draw over their dimmed backgrounds: a finish shows both at once with its panel. The
    // display sits between the seat bars and the panels' texts, which it would hide.
    root = &SafeLayer(d, screen, "MatchOverlayArea")->transform;
    GameObject* celebration = MakeBox(d, root, "ReachedHomeCelebration", {0.5f, 0.5f}, {320, 320});
    gm->reachedHomeCelebrationImage = celebration->AddComponent<platform::Image>();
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

    // The room's advert break covers the whole match until every member is back; the dots
    // under its waiting line keep moving while it waits.
    GameObject* adBreak = DimPanel(d, screen, "AdBreakPanel", Color(0, 0, 0, 0.85f));
    MakeText(d, ContentOf(adBreak), "AdBreakText",
             "Advert break\r\nWaiting for everyone to come back", {0.5f, 0.5f}, {640, 120}, {}, 38);
    platform::Text* dots =
        MakeText(d, ContentOf(adBreak), "AdBreakDots", "", {0.5f, 0.5f}, {200, 60}, {0, 90}, 48);
    dots->gameObject().AddComponent<TextAnimation>()->dotText = dots;
    adBreak->SetActive(false);
    gm->adBreakPanel = adBreak;

    // Over everything of the match (the hints and the advert break included), under the fader:
    // the connection has dropped and the device is getting back into the room (taps wait
    // meanwhile), or the room is gone.
    GameObject* lostCanvas = MakeCanvas(d, "ConnectionLostCanvas", 90);
    // The notice is the dialog without its button: there is nothing to choose while it waits.
    GameObject* reconnecting = MakeNoticeDialog(
        d, &lostCanvas->transform, "ReconnectingPanel", "RECONNECTING", online::RECONNECTING, "",
        [] {}, assets::PaletteOf(theme));
    platform::Transform* card = reconnecting->transform.Find("ReconnectingPanelBox");
    card->Find("ReconnectingPanelButton")->gameObject().SetActive(false);
    platform::Text* waiting =
        MakeText(d, card, "ReconnectingDots", "", {0.5f, 1}, {200, 60}, {0, -70}, 48);
    waiting->gameObject().AddComponent<TextAnimation>()->dotText = waiting;
    gm->reconnectingNotice = reconnecting;
    gm->connectionLostPanel = MakeNoticeDialog(
        d, &lostCanvas->transform, "ConnectionLostPanel", "OFFLINE", online::CONNECTION_LOST,
        "MENU", [gm] { gm->GotoMenuRPC(); }, assets::PaletteOf(theme));

    // The fader sits above everything else, and darkens the whole screen, cut-outs included.
    GameObject* fadeCanvas = MakeCanvas(d, "FadeCanvas", 100);
    GameObject* overlay = MakePanel(d, &fadeCanvas->transform, "FadeOverlay", Color(0, 0, 0, 1));
    overlay->GetComponent<platform::Image>()->raycastTarget = false;
    auto* fader = fadeCanvas->AddComponent<ScreenFader>();
    fader->img = overlay->GetComponent<platform::Image>();
    gm->fader = fader;
    banner->fader = fader;

    BuildPauseMenu(d, &SafeLayer(d, screen, "MatchPauseArea")->transform, gm, theme);

    // The hint bubbles keep clear of the controls and of what the match tells around the board.
    for (const char* name :
         {"SeatBars", "TurnClock", "TurnBanner", "RollDiceButton", "VariantTimer", "VariantInfo",
          "PauseButton", "ChatButton", "StickerButton", "ChatMenu", "StickerMenu", "ChatDisplay",
          "EmojiDisplay", "PlayerLeftPanel"}) {
        if (GameObject* o = d.FindIncludingInactive(name)) hints->keepClearOf.push_back(o);
    }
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
