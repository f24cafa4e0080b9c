/*
 * Runs adverts from a single clock: a request marks a slot as loading, Tick finishes it when its
 * time comes, and results reach listeners through the events_ queue instead of from inside the
 * call. A show spends the slot's ready flag, fills a reusable panel and, if configured, stops game
 * time; Close undoes this and queues the closed event. HouseAdsDriver calls Tick from the canvas
 * that Root makes, so delivery depends on that canvas existing. The banner is visible only when it
 * is both loaded and displayed, in whichever order those happen.
 */
#include "platform/ads/house_ads.h"

#include <cmath>

#include "platform/behaviour.h"
#include "platform/device.h"
#include "platform/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace platform::ads {

namespace {

// What the house adverts say, shown in turn.
struct Advert {
    const char* headline;
    const char* body;
};
constexpr Advert ADVERTS[] = {
    {"Play Homeward online",
     "Four friends, one board, no waiting.\nOpen a room and share its name."},
    {"Try the film theme", "Seven studios race for the premiere.\nPick yours in the main menu."},
    {"Pass and play", "Up to four players on one device.\nNo account, no connection."},
    {"Beat the clock", "Five minutes, first token home wins.\nTry the timed match."},
};
// Derived from the table, so an added advert joins the rotation without another change.
constexpr int ADVERT_COUNT = sizeof ADVERTS / sizeof ADVERTS[0];

const Color BACKDROP = Color(0.02f, 0.03f, 0.08f, 0.92f);
const Color CARD = Color::FromBytes(250, 236, 200);
const Color INK = Color::FromBytes(40, 30, 20);
const Color ACCENT = Color::FromBytes(240, 180, 40);

// Runs the SDK's clock from the frame loop; it lives on the SDK's canvas.
class HouseAdsDriver : public Behaviour {
  public:
    // Weak, so that the object on the canvas does not keep the SDK alive; once the SDK is gone,
    // Update does nothing.
    std::weak_ptr<HouseAdsSdk> sdk;
    void Update() override {
        // The locked pointer keeps the SDK alive for the whole tick, even if a listener installs
        // another one. Unscaled time is needed because a full-screen advert may set the time scale
        // to 0, which would otherwise freeze its own countdown.
        if (auto s = sdk.lock()) s->Tick(device().time.unscaledDeltaTime);
    }
};

GameObject* Box(Device& d, Transform* parent, const std::string& name, Vector2 anchor, Vector2 size,
                Vector2 position = {}) {
    GameObject* o = d.CreateObject(name, parent);
    RectTransform::Of(*o).SetFixed(anchor, size, position);
    return o;
}

Text* Label(Device& d, Transform* parent, const std::string& name, const std::string& text,
            Vector2 anchor, Vector2 size, Vector2 position, int fontSize, Color color) {
    auto* t = Box(d, parent, name, anchor, size, position)->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = TextAnchor::MiddleCenter;
    // Labels let taps through to what lies under them; the X would otherwise take the taps meant
    // for the close button.
    t->raycastTarget = false;
    return t;
}

}  // namespace

HouseAdsSdk::HouseAdsSdk(Device& device, HouseAdsConfig c) : config(c), device_(device) {}

HouseAdsSdk::~HouseAdsSdk() = default;

void HouseAdsSdk::ValidateIntegration() {
    device_.log.Info("House adverts: integration is complete (no adapters to check)");
}

// A refused key leaves started_ false, so a later call with a well-formed key can still start the
// SDK.
void HouseAdsSdk::Init(const std::string& appKey) {
    if (started_) {
        device_.log.Warning("House adverts: already started");
        return;
    }
    // The key is not secret, but it is the studio's: it is checked, never written to the log.
    if (!IsAdvertisingAppKey(appKey)) {
        device_.log.Error(
            "House adverts: the application key is not 9 lower-case hexadecimal "
            "digits; adverts stay off");
        return;
    }
    started_ = true;
    // Makes the canvas with its driver, without which no tick would come to finish loads or
    // deliver events.
    Root();
    device_.log.Info("House adverts: started");
    Queue([this] { onInitCompleted.Invoke(); });
}

void HouseAdsSdk::OnApplicationPause(bool paused) {
    paused_ = paused;
}

void HouseAdsSdk::Load(AdKind kind) {
    if (!started_) {
        // A request before the start is neither counted nor given a slot, but its failure still
        // arrives through the queue, like other results.
        const AdError error{ERROR_NOT_STARTED, "the SDK has not been started"};
        switch (kind) {
            case AdKind::Rewarded:
                Queue([this, error] { onRewardedVideoLoadFailed.Invoke(error); });
                break;
            case AdKind::Interstitial:
                Queue([this, error] { onInterstitialLoadFailed.Invoke(error); });
                break;
            case AdKind::Banner:
                Queue([this, error] { onBannerLoadFailed.Invoke(error); });
                break;
        }
        return;
    }
    Slot& slot = slots_[Index(kind)];
    // Counted before the check for a load under way: two requests during one load count as two but
    // give one result.
    ++slot.requests;
    if (slot.loading) return;  // one load at a time; the one under way answers for both
    slot.loading = true;
    // With now_ at 10 and a load time of 0.5 the slot falls due at 10.5; with a load time of 0 it
    // is already due at the next tick.
    slot.dueAt = now_ + config.loadSeconds;
}

// Tick calls this before it takes the waiting events, so the result queued here goes out in that
// same tick.
void HouseAdsSdk::FinishLoad(AdKind kind) {
    Slot& slot = slots_[Index(kind)];
    slot.loading = false;
    if (!config.fill) {
        // An advert loaded before stays ready; only this request found nothing.
        const AdError error{ERROR_NO_FILL, "no advert to show"};
        switch (kind) {
            case AdKind::Rewarded:
                Queue([this, error] { onRewardedVideoLoadFailed.Invoke(error); });
                break;
            case AdKind::Interstitial:
                Queue([this, error] { onInterstitialLoadFailed.Invoke(error); });
                break;
            case AdKind::Banner:
                Queue([this, error] { onBannerLoadFailed.Invoke(error); });
                break;
        }
        return;
    }
    slot.ready = true;
    if (kind == AdKind::Banner) {
        BuildBanner();
        Queue([this] { onBannerLoaded.Invoke(); });
    }
}

void HouseAdsSdk::ShowFullScreen(AdKind kind) {
    auto fail = [this, kind](AdError error) {
        if (kind == AdKind::Rewarded) {
            Queue([this, error] { onRewardedVideoShowFailed.Invoke(error); });
        } else {
            Queue([this, error] { onInterstitialShowFailed.Invoke(error); });
        }
    };
    // One panel serves both kinds, so an advert on the screen blocks the other kind too. A refusal
    // here leaves a ready advert ready.
    if (!Ready(kind) || showing_) {
        fail(
            {ERROR_NOT_READY, showing_ ? "another advert is on the screen" : "no advert is ready"});
        return;
    }
    // Cleared before the failShows check, so a failed show uses up the advert as well and a new
    // load is needed.
    slots_[Index(kind)].ready = false;  // an advert is good for one show
    if (config.failShows) {
        fail({ERROR_SHOW_FAILED, "the advert could not be shown"});
        return;
    }
    // Must come before the texts are filled in, since it creates the labels and buttons they refer
    // to.
    BuildPanel();
    // With four adverts, the fifth show has shows_ at 4, and 4 % 4 leads back to the first. Failed
    // shows return earlier and do not move the rotation on.
    const Advert& advert = ADVERTS[shows_ % ADVERT_COUNT];
    ++shows_;
    label_->text = kind == AdKind::Rewarded ? "REWARDED ADVERT" : "ADVERT";
    headline_->text = advert.headline;
    body_->text = advert.body;
    showing_ = true;
    showingKind_ = kind;
    countdown_ = config.countdownSeconds;
    countdownText_->gameObject().SetActive(true);
    // Rounded up, so 4.2 seconds left reads 5 and the text does not reach 0 while the close button
    // is still hidden.
    countdownText_->text = "Close in " + std::to_string(static_cast<int>(std::ceil(countdown_)));
    closeButton_->SetActive(false);
    panel_->SetActive(true);
    if (config.pauseGame) {
        // Saved before it is overwritten, so that Close can bring back a scale other than 1.
        savedTimeScale_ = device_.time.timeScale;
        device_.time.timeScale = 0;
        pausedTime_ = true;
    }
}

void HouseAdsSdk::Close() {
    // A second call returns here, so one show queues one closed event.
    if (!showing_) return;
    showing_ = false;
    if (panel_) panel_->SetActive(false);
    // Give the game its time back, unless someone else has changed the time scale meanwhile.
    if (pausedTime_ && device_.time.timeScale == 0) device_.time.timeScale = savedTimeScale_;
    pausedTime_ = false;
    if (showingKind_ == AdKind::Rewarded) {
        Queue([this] { onRewardedVideoClosed.Invoke(); });
    } else {
        Queue([this] { onInterstitialClosed.Invoke(); });
    }
}

// The order matters: due loads are finished first so their events join this tick's batch, then
// listeners run, then the countdown moves. A show started by a listener therefore loses this
// tick's seconds from its countdown at once.
void HouseAdsSdk::Tick(float realSeconds) {
    now_ += realSeconds;
    for (AdKind kind : {AdKind::Rewarded, AdKind::Interstitial, AdKind::Banner}) {
        const Slot& slot = slots_[Index(kind)];
        if (slot.loading && now_ >= slot.dueAt) FinishLoad(kind);
    }
    // Listeners may ask for more; what they cause waits for a later tick.
    std::vector<std::function<void()>> due;
    // The batch is moved out because a listener may call Queue, and growing the vector during the
    // loop would invalidate its iterators.
    due.swap(events_);
    for (auto& event : due) event();

    // Once the countdown has reached 0 or below this block is skipped, so the change to the close
    // button happens once per show.
    if (showing_ && countdown_ > 0) {
        countdown_ -= realSeconds;
        if (countdown_ > 0) {
            countdownText_->text =
                "Close in " + std::to_string(static_cast<int>(std::ceil(countdown_)));
        } else {
            countdownText_->gameObject().SetActive(false);
            closeButton_->SetActive(true);
            // The batch has already been taken, so the closed event queued here waits for the next
            // tick.
            if (config.closeByItself) Close();
        }
    }
}

void HouseAdsSdk::LoadBanner(BannerSize /*size: one size only*/, BannerPosition position) {
    // Read when the strip is built; a strip that already exists keeps its edge until DestroyBanner
    // drops it.
    bannerPosition_ = position;
    Load(AdKind::Banner);
}

void HouseAdsSdk::DisplayBanner() {
    // Remembered even when nothing is loaded yet: BuildBanner applies it when the strip arrives.
    bannerDisplayed_ = true;
    UpdateBannerVisibility();
}

void HouseAdsSdk::HideBanner() {
    bannerDisplayed_ = false;
    UpdateBannerVisibility();
}

void HouseAdsSdk::DestroyBanner() {
    bannerDisplayed_ = false;
    slots_[Index(AdKind::Banner)].ready = false;
    if (banner_) device_.Destroy(banner_.Get());
    // Cleared at once, so that the next finished load builds a new strip instead of finding this
    // one.
    banner_ = nullptr;
}

bool HouseAdsSdk::IsShowingFullScreen() const {
    return showing_;
}

bool HouseAdsSdk::IsBannerShown() const {
    return banner_ && banner_->activeInHierarchy() && !banner_->IsDestroying();
}

void HouseAdsSdk::UpdateBannerVisibility() {
    if (banner_) banner_->SetActive(bannerDisplayed_ && slots_[Index(AdKind::Banner)].ready);
}

GameObject& HouseAdsSdk::Root() {
    // A root that is being destroyed counts as gone, and a fresh canvas is made in its place.
    if (GameObject* r = root_.Get(); r && !r->IsDestroying()) return *r;
    // The panel and the strip were children of the old root; forgetting them lets the build
    // methods make new ones under the new root.
    panel_ = nullptr;
    banner_ = nullptr;
    GameObject* r = device_.CreateObject(ROOT_NAME);
    RectTransform::Of(*r);
    r->AddComponent<Canvas>()->sortingOrder = SORTING_ORDER;
    // weak_from_this gives an empty pointer unless a shared_ptr owns the SDK, and the driver would
    // then never tick it.
    r->AddComponent<HouseAdsDriver>()->sdk = weak_from_this();
    device_.DontDestroyOnLoad(r);
    root_ = r;
    return *r;
}

// The full-screen advert: a dark backdrop that takes every tap, a card with the advert, a
// countdown and, once it has run out, the close button in the top-right corner.
void HouseAdsSdk::BuildPanel() {
    // Built once and reused; later shows only change its texts and which parts are active.
    if (panel_) return;
    Device& d = device_;
    GameObject* panel = d.CreateObject(PANEL_NAME, &Root().transform);
    RectTransform::Of(*panel).StretchToParent();
    panel->AddComponent<Image>()->color = BACKDROP;

    GameObject* card = Box(d, &panel->transform, "HouseAdCard", {0.5f, 0.5f}, {600, 820});
    card->AddComponent<Image>()->color = CARD;
    label_ = Label(d, &card->transform, "HouseAdLabel", "ADVERT", {0.5f, 0}, {560, 40}, {0, 30}, 22,
                   INK);
    auto* art = Box(d, &card->transform, "HouseAdArt", {0.5f, 0}, {520, 360}, {0, 90})
                    ->AddComponent<Image>();
    art->color = ACCENT;
    art->raycastTarget = false;
    Label(d, &art->transform(), "HouseAdTitle", "HOMEWARD", {0.5f, 0.5f}, {500, 120}, {}, 64, INK);
    headline_ =
        Label(d, &card->transform, "HouseAdHeadline", "", {0.5f, 0}, {560, 80}, {0, 480}, 40, INK);
    body_ = Label(d, &card->transform, "HouseAdBody", "", {0.5f, 0}, {560, 160}, {0, 570}, 28, INK);

    countdownText_ = Label(d, &panel->transform, COUNTDOWN_NAME, "", {1, 0}, {220, 60}, {-20, 30},
                           26, Color::White());
    GameObject* close = Box(d, &panel->transform, CLOSE_BUTTON_NAME, {1, 0}, {90, 90}, {-20, 20});
    close->AddComponent<Image>()->color = Color::White();
    close->AddComponent<Button>()->onClick.AddListener([this] { Close(); });
    Label(d, &close->transform, "HouseAdCloseLabel", "X", {0.5f, 0.5f}, {90, 90}, {}, 44, INK);
    closeButton_ = close;
    // Stays hidden until ShowFullScreen has filled in the advert and the countdown.
    panel->SetActive(false);
    panel_ = panel;
}

// The banner: a strip of the standard size (320 x 50 points, twice that on the 720-wide
// reference screen) at the top or bottom edge.
void HouseAdsSdk::BuildBanner() {
    if (banner_) return;
    Device& d = device_;
    const bool top = bannerPosition_ == BannerPosition::Top;
    GameObject* strip =
        Box(d, &Root().transform, BANNER_NAME, {0.5f, top ? 0.0f : 1.0f}, {640, 100});
    strip->AddComponent<Image>()->color = ACCENT;
    Label(d, &strip->transform, "HouseAdBannerText", "HOMEWARD  -  play online with friends",
          {0.5f, 0.5f}, {620, 90}, {}, 28, INK);
    strip->SetActive(false);
    banner_ = strip;
    // Shows the strip straight away if DisplayBanner was called before the load finished.
    UpdateBannerVisibility();
}

}  // namespace platform::ads
