/*
 * Draws the simulated ads and sends the player's answer back to the service. Create builds the
 * banner strip and the ad panel once, both hidden. After that Update polls the service each frame:
 * it shows or hides the banner, and calls Begin when Current reports an id that was not shown
 * last. The countdown, the close button and the automatic answers all end in Finish, which hides
 * the panel and hands the id to FinishPresentation. The house ads on the banner come from a static
 * list, so the index kept here is checked against its size before use.
 */
#include "platform/services/AdsPlaceholder.h"

#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiSafeArea.h"
#include "platform/ui/UiWindow.h"

namespace rb {

// The service is held weakly, so the placeholder never keeps it alive; Update notices when it has
// gone.
AdPlaceholder* AdPlaceholder::Create(Scene& scene, std::weak_ptr<SimulatedAdService> service) {
    GameObject* canvas = ui::CreateCanvas(scene, "AdPlaceholder", {1920, 1080}, kSortingOrder);
    auto* p = canvas->AddComponent<AdPlaceholder>();
    p->service_ = std::move(service);
    p->Build();
    DontDestroyOnLoad(canvas);
    return p;
}

// An empty answer from textFor counts as a missing text, so the language table cannot blank a
// label by returning "".
std::string AdPlaceholder::Say(const char* key, const char* fallback) {
    std::string text = textFor ? textFor(key) : std::string();
    return text.empty() ? std::string(fallback) : text;
}

// Runs once and leaves both parts inactive. Labels created with "" get their words later, from
// Begin for the panel and from ShowHouseAd for the banner.
void AdPlaceholder::Build() {
    using namespace ui;
    // A standard 320 x 50 banner, twice over on the 1080-high canvas (a phone of about 2x density).
    ImageStyle bannerStyle;
    bannerStyle.color = Color(0.97f, 0.97f, 0.99f, 1);
    bannerStyle.cornerRadius = 10;
    bannerStyle.outlineColor = Color(0.2f, 0.2f, 0.3f, 0.5f);
    bannerStyle.outlineWidth = 3;
    UiImage* banner = AddImage(gameObject(), "Banner", Anchor::Top, {0, 0}, {640, 100}, bannerStyle);
    bannerTag_ = AddLabel(banner, "Tag", Anchor::Left, {14, 0}, {110, 44}, Say("adtag", "AD"),
                          {.size = 24, .color = theme::Ink, .bold = true});
    bannerText_ = AddLabel(banner, "Text", Anchor::Center, {56, 0}, {480, 80},
                           Say("adbanner", "Simulated banner ad"), {.size = 32, .color = theme::Ink});
    banner_ = banner->gameObject();
    banner_->AddComponent<UiBannerArea>();  // the slot is the banner's own
    // The house ad, in the game's own look, over the plain strip: a dark card with a gold rim,
    // the screen's icon on a coloured disc and one short line.
    ButtonStyle houseStyle{.color = theme::Panel, .cornerRadius = 22, .bevel = 6, .gloss = 0.5f};
    UiButton* house = AddButton(banner, "House", Anchor::Stretch, {}, {}, "", houseStyle);
    AddImage(house, "Rim", Anchor::Stretch, {}, {},
             {.color = Color::Clear(),
              .cornerRadius = 22,
              .outlineColor = Color(1.0f, 0.80f, 0.18f, 0.9f),
              .outlineWidth = 4,
              .raycastTarget = false});
    // The colour and icon given here are only starting values; ShowHouseAd replaces both with
    // those of the ad it shows.
    houseIcon_ = AddImage(house, "Icon", Anchor::Left, {14, 0}, {78, 78},
                          {.color = theme::Orange,
                           .shape = UiImage::Shape::Circle,
                           .icon = Icon::Play,
                           .iconColor = theme::Text,
                           .iconScale = 0.62f,
                           .bevel = 4,
                           .raycastTarget = false});
    // Between the icon's disc and the arrow, with a little air on each side.
    houseText_ =
        AddLabel(house, "Text", Anchor::Stretch, {12, 0}, {-196, -16}, "",
                 {.size = 32, .color = theme::Text, .bold = true, .effect = UiLabel::Effect::Shadow});
    AddIcon(house, "Go", Anchor::Right, {-20, 0}, {44, 44}, Icon::Arrow, theme::Gold);
    // Holds until ShowHouseAd shows an entry, which renames it: an ad named "shop" gives
    // "banner.shop".
    house->traceName = "banner";
    {
        // The handler keeps a Ref and tests it on each tap instead of capturing a bare this.
        Ref<AdPlaceholder> self = this;
        house->onClick.Add([self] {
            if (self) self->OpenHouseAd();
        });
    }
    houseButton_ = house;
    // House ad and strip are switched separately: ShowHouseAd turns this one on when the list has
    // an entry, Update turns the strip on when the service says so.
    house->gameObject()->SetActive(false);
    banner->gameObject()->SetActive(false);

    UiRect* panel = AddStretch(gameObject(), "Panel");
    panel_ = panel->gameObject();
    AddImage(panel, "Dim", Anchor::Stretch, {}, {}, ImageStyle::Dim());
    UiImage* card = AddImage(panel, "Card", Anchor::Center, {0, 0}, {1280, 760}, ImageStyle::Card());
    sponsor_ = AddLabel(card, "Sponsor", Anchor::TopLeft, {48, -40}, {300, 60}, "",
                        {.size = 34, .color = theme::Gold, .bold = true, .align = TextAlign::Left});
    title_ = AddLabel(card, "Title", Anchor::Top, {0, -90}, {1000, 110}, "", LabelStyle::Title(76));
    subtitle_ = AddLabel(card, "Subtitle", Anchor::Top, {0, -200}, {1000, 60}, "",
                         {.size = 38, .color = theme::Muted});
    UiImage* ring = AddImage(card, "Ring", Anchor::Center, {0, -10}, {250, 250},
                             {.color = theme::PanelLight, .shape = UiImage::Shape::Circle});
    progress_ = AddFillBar(ring, "Progress", Anchor::Center, {}, {250, 250}, FillBarStyle::Ring(theme::Gold));
    countdown_ = AddLabel(ring, "Countdown", Anchor::Center, {}, {200, 160}, "", LabelStyle::Title(110));
    hint_ = AddLabel(card, "Hint", Anchor::Bottom, {0, 70}, {1100, 70}, "", {.size = 40, .wrap = true});
    close_ = AddButton(card, "Close", Anchor::TopRight, {-30, -30}, {110, 110}, "",
                       ButtonStyle::Round(Icon::Cross, theme::Red));
    close_->traceName = "interstitial.close";  // each ad names it again for its kind
    Ref<AdPlaceholder> self = this;
    close_->onClick.Add([self] {
        if (self) self->CloseEarly();
    });
    // While an ad shows it is the top layer: back closes it once its close button is there.
    window_ = panel->gameObject()->AddComponent<UiWindow>();
    window_->name = "interstitial";
    window_->backButton = close_;
    panel->gameObject()->SetActive(false);
}

// showing_ has to be tested too: ending an ad hides the panel but leaves the close button's own
// active flag as it was.
bool AdPlaceholder::closeShown() const {
    return showing_ && close_ && close_->gameObject()->activeSelf();
}

// Tells what the last Update put on screen, so it can trail the service's bannerVisible by a
// frame.
bool AdPlaceholder::bannerShown() const {
    return banner_ && banner_->activeSelf();
}

// Order matters here: a new ad is begun first, then an ad the service dropped is hidden, and only
// then is an automatic answer given or the countdown advanced. An automatic answer therefore ends
// an ad in the same call that began it.
void AdPlaceholder::Update() {
    std::shared_ptr<SimulatedAdService> service = service_.lock();
    if (!service) {
        // The canvas can outlive the service, so with no service left everything is hidden and no
        // answer is sent.
        if (banner_) banner_->SetActive(false);
        if (panel_) panel_->SetActive(false);
        showing_ = false;
        return;
    }
    if (banner_) banner_->SetActive(service->bannerVisible());
    // The language may have changed since the last ad.
    if (banner_ && banner_->activeSelf()) {
        if (bannerTag_) bannerTag_->SetText(Say("adtag", "AD"));
        if (bannerText_) bannerText_->SetText(Say("adbanner", "Simulated banner ad"));
        if (houseAds.empty()) {
            ShowHouseAd(-1);
        } else {
            // Real time: the banner turns on while the game is paused too.
            houseSeconds_ += Time::unscaledDeltaTime();
            const int n = static_cast<int>(houseAds.size());
            // The list may have been replaced by a shorter one since the last frame; an index that
            // no longer fits restarts at 0.
            int next = houseShown_ < 0 || houseShown_ >= n ? 0 : houseShown_;
            // With three ads, index 2 is followed by (2 + 1) % 3 = 0. With a single ad the result
            // is 0 again, so it simply stays.
            if (houseShown_ >= 0 && houseSeconds_ >= kHouseAdSeconds) next = (houseShown_ + 1) % n;
            ShowHouseAd(next);
        }
    }

    std::optional<SimulatedAdService::Presentation> current = service->Current();
    // Finish only queues the answer, so Current may still report the finished ad for some frames.
    // shownId_ keeps its id after the end, which stops that ad from being begun a second time.
    if (current && current->id != shownId_) Begin(*current);
    if (!showing_) return;
    if (!current || current->id != shownId_) {  // the service ended it by itself
        showing_ = false;
        if (panel_) panel_->SetActive(false);
        return;
    }
    switch (SimulatedAdService::AutoAnswerFromSettings()) {
        case SimulatedAdService::AutoAnswer::WatchToEnd:
            Finish(true);
            return;
        case SimulatedAdService::AutoAnswer::CloseEarly:
            Finish(false);
            return;
        case SimulatedAdService::AutoAnswer::None:
            break;
    }
    // Real time: an ad runs on while the game is paused.
    left_ = std::max(0.0f, left_ - Time::unscaledDeltaTime());
    // For an interstitial of 10 seconds the button appears once left_ has fallen to 8. One shorter
    // than the delay, say 1.5 seconds, runs out first and never gets a button. A rewarded video
    // already has it from Begin.
    if (close_ && !close_->gameObject()->activeSelf() && total_ - left_ >= kInterstitialCloseDelay)
        close_->gameObject()->SetActive(true);
    // Rounded up, so 4.2 seconds left reads 5 and 0 appears only when the time is really over.
    if (countdown_) countdown_->SetText(std::to_string(static_cast<int>(std::ceil(left_))));
    // The ring fills as time passes: 4 of 10 seconds left gives 1 - 0.4 = 0.6. The test keeps a
    // zero total from being divided by.
    if (progress_) progress_->SetFill(total_ > 0 ? 1 - left_ / total_ : 1);
    if (left_ <= 0) Finish(true);
}

// Resets the panel for one ad. Since the same widgets serve both formats, each text, name and
// button state left by the previous ad is set again here.
void AdPlaceholder::Begin(const SimulatedAdService::Presentation& p) {
    shownId_ = p.id;
    format_ = p.format;
    showing_ = true;
    // Read once per ad, so a changed setting takes effect with the next ad and the ring's total
    // stays fixed during this one.
    total_ = SimulatedAdService::SecondsFromSettings();
    left_ = total_;
    const bool rewarded = p.format == AdFormat::RewardedVideo;
    if (title_)
        title_->SetText(rewarded ? Say("adrewardtitle", "Rewarded video") : Say("adtitle", "Advertisement"));
    if (hint_)
        hint_->SetText(
            rewarded ? Say("adhintreward", "Watch to the end for your reward. Closing early gives none.")
                     : Say("adhintinter", "You can close the ad in a moment; it also ends by itself."));
    if (subtitle_) subtitle_->SetText(Say("adsimulated", "Simulated ad"));
    if (sponsor_) sponsor_->SetText(Say("adtag", "AD"));
    // A video may be closed at once (for no reward); an interstitial's close comes after a wait.
    if (close_) {
        close_->traceName = rewarded ? "rewarded.close" : "interstitial.close";
        close_->gameObject()->SetActive(rewarded);
    }
    if (window_) window_->name = rewarded ? "rewarded" : "interstitial";
    if (countdown_) countdown_->SetText(std::to_string(static_cast<int>(std::ceil(left_))));
    if (progress_) progress_->SetFill(0);
    if (panel_) panel_->SetActive(true);
}

// Called each frame while the banner is up, so it only switches objects whose state differs. An
// index outside the list, such as -1, brings back the plain strip.
void AdPlaceholder::ShowHouseAd(int index) {
    UiButton* b = houseButton_.get();
    if (!b) return;
    const bool house = index >= 0 && index < static_cast<int>(houseAds.size());
    // The plain strip's words only show when there is no house ad.
    for (UiLabel* l : {bannerTag_.get(), bannerText_.get()})
        if (l && l->gameObject()->activeSelf() == house) l->gameObject()->SetActive(!house);
    if (!house) {
        houseShown_ = -1;
        if (b->gameObject()->activeSelf()) b->gameObject()->SetActive(false);
        return;
    }
    // The timer restarts only when the ad changes; resetting it on each call would keep it from
    // ever reaching kHouseAdSeconds.
    if (index != houseShown_) houseSeconds_ = 0;
    houseShown_ = index;
    const HouseAd& ad = houseAds[index];
    b->traceName = "banner." + ad.name;
    if (UiImage* icon = houseIcon_.get()) {
        icon->color = ad.color;
        icon->icon = ad.icon;
    }
    // Set again on each call, which is how a language change reaches the ad already showing.
    if (UiLabel* l = houseText_.get()) l->SetText(Say(ad.textKey.c_str(), ad.fallback.c_str()));
    if (!b->gameObject()->activeSelf()) b->gameObject()->SetActive(true);
}

void AdPlaceholder::OpenHouseAd() {
    // The index is checked again because the list can change between the last Update and the tap.
    // While a full ad is showing, a tap on the banner does nothing.
    if (houseShown_ < 0 || houseShown_ >= static_cast<int>(houseAds.size()) || showing_) return;
    if (houseAdsOpen && !houseAdsOpen()) return;
    // A copy: opening may change the list (a new scene installing its own).
    std::function<void()> open = houseAds[houseShown_].open;
    if (open) open();
}

// Without the test, a press after the ad has ended would send a second answer for the same id.
void AdPlaceholder::CloseEarly() {
    if (showing_) Finish(false);
}

// Hides the panel at once, while the service settles the result later on its worker; the closing
// events come from there. shownId_ is left in place on purpose for the check in Update.
void AdPlaceholder::Finish(bool watchedToEnd) {
    showing_ = false;
    if (panel_) panel_->SetActive(false);
    if (std::shared_ptr<SimulatedAdService> service = service_.lock())
        service->FinishPresentation(shownId_, watchedToEnd);
}

}  // namespace rb
