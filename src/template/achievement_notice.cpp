/*
 * Builds a card on its own canvas and slides it through a queue of titles. Announce only appends
 * to the queue; Update takes one title at a time, runs its clock and has Place turn the elapsed
 * time into a position. Create has to run before the first Announce, since a title announced
 * without a notice is dropped rather than kept.
 */
#include "template/achievement_notice.h"

#include <algorithm>

#include "platform/device.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

using platform::Color;
using platform::GameObject;
using platform::RectTransform;
using platform::Vector2;

const Color CARD = Color::FromBytes(28, 38, 70, 242);
const Color GOLD = Color::FromBytes(255, 204, 64);
const Color INK = Color::FromBytes(40, 30, 20);

// A fixed-size element under parent; nothing of the notice catches the pointer.
GameObject* Box(platform::Device& d, GameObject* parent, const std::string& name, Vector2 anchor,
                Vector2 size, Vector2 position) {
    GameObject* o = d.CreateObject(name, &parent->transform);
    RectTransform::Of(*o).SetFixed(anchor, size, position);
    return o;
}

platform::Image* Fill(GameObject* o, Color color) {
    auto* image = o->AddComponent<platform::Image>();
    image->color = color;
    image->raycastTarget = false;
    return image;
}

platform::Text* Label(GameObject* o, const std::string& text, int fontSize, Color color,
                      platform::TextAnchor alignment) {
    auto* t = o->AddComponent<platform::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = alignment;
    t->raycastTarget = false;
    return t;
}

// 0..1 eased in and out.
float Smooth(float t) {
    // The clamp matters because Place passes ratios far beyond 1 for most of a notice's life.
    // Inside the range 0.25 gives 0.15625 and 0.5 gives 0.5.
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

AchievementNotice* AchievementNotice::Create(platform::Device& device) {
    platform::Device::Scope scope(device);
    if (AchievementNotice* existing = Instance()) return existing;
    GameObject* root = device.CreateObject(NAME);
    RectTransform::Of(*root);
    root->AddComponent<platform::Canvas>()->sortingOrder = SORTING_ORDER;
    device.DontDestroyOnLoad(root);
    auto* notice = root->AddComponent<AchievementNotice>();
    notice->Build();
    // Registered after Build, so whoever gets the notice from Instance finds its card and title in
    // place.
    instance_.Get().Reset(notice);
    return notice;
}

AchievementNotice* AchievementNotice::Instance() {
    return instance_.Get().Get();
}

void AchievementNotice::Announce(const std::string& title) {
    if (AchievementNotice* notice = Instance()) notice->queue_.push_back(title);
}

void AchievementNotice::Build() {
    platform::Device& d = device();
    // A gold rim around a dark card, a gold medal on the left, two lines of text.
    card_ = Box(d, &gameObject(), CARD_NAME, {0.5f, 0}, {WIDTH, HEIGHT}, {0, REST_TOP});
    cardRect_ = &RectTransform::Of(*card_);
    Fill(card_, GOLD);
    GameObject* inner =
        Box(d, card_, "AchievementNoticeInner", {0.5f, 0.5f}, {WIDTH - 6, HEIGHT - 6}, {});
    Fill(inner, CARD);
    GameObject* medal =
        Box(d, inner, "AchievementNoticeMedal", {0, 0.5f}, {HEIGHT - 26, HEIGHT - 26}, {12, 0});
    Fill(medal, GOLD);
    Label(Box(d, medal, "AchievementNoticeStar", {0.5f, 0.5f}, {HEIGHT - 26, HEIGHT - 26}, {}),
          "\u2605", 40, INK, platform::TextAnchor::MiddleCenter);
    // 66 for the medal plus 28, made up of its offset of 12 and a gap of 16, gives 94. The width
    // below is then 700 - 6 - 94 - 12 = 588.
    const float textLeft = HEIGHT - 26 + 28;
    const float textWidth = WIDTH - 6 - textLeft - 12;
    Label(Box(d, inner, "AchievementNoticeCaption", {0, 0}, {textWidth, 30}, {textLeft, 10}),
          "ACHIEVEMENT UNLOCKED", 20, GOLD, platform::TextAnchor::MiddleLeft);
    title_ = Label(Box(d, inner, TITLE_NAME, {0, 0}, {textWidth, 40}, {textLeft, 38}), "", 30,
                   Color::White(), platform::TextAnchor::MiddleLeft);
    // Only the card is switched off; the root stays active so that Update can go on watching the
    // queue.
    card_->SetActive(false);
}

void AchievementNotice::Place(float elapsed) {
    // Slides down from above the screen's edge, and back up again at the end.
    const float in = Smooth(elapsed / SLIDE_SECONDS);
    const float out = Smooth((SHOWN_SECONDS - elapsed) / SLIDE_SECONDS);
    // The smaller value wins, so one formula serves both slides. At 0.15 s in is 0.5 and out is 1;
    // with hiddenTop at -96 the card's top is at -96 + 200 * 0.5 = 4.
    const float shown = std::min(in, out);
    const float hiddenTop = -HEIGHT - 4;
    cardRect_->anchoredPosition = {0, hiddenTop + (REST_TOP - hiddenTop) * shown};
}

void AchievementNotice::Update() {
    // card_ is null until Build has run.
    if (!card_) return;
    if (!showing_) {
        if (queue_.empty()) return;
        shownTitle_ = queue_.front();
        queue_.pop_front();
        title_->text = shownTitle_;
        showing_ = true;
        elapsed_ = 0;
        card_->SetActive(true);
    } else {
        // Skipped on the frame that takes a title, so each notice starts at 0 and is first placed
        // wholly above the edge, however long that frame was.
        elapsed_ += device().time.unscaledDeltaTime;
    }
    // The next title waits for the following Update, so the card goes inactive between two
    // notices.
    if (elapsed_ >= SHOWN_SECONDS) {
        showing_ = false;
        card_->SetActive(false);
        return;
    }
    Place(elapsed_);
}
