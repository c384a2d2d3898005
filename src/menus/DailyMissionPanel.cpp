/*
 * Lists the daily missions as rows and pays out their prizes. OpenPanel builds the rows afresh and
 * FillRow copies mission data into them. A claim starts in the row's TakeReward, which calls the
 * panel's CollectPrize to add the coins and then refreshes the row from the mission data. The
 * goal-done listener, added in Start and removed in OnDestroy, updates the tick and the open rows.
 * Opening raises the menu level by one and closing lowers it again.
 */
#include "menus/DailyMissionPanel.h"

#include <algorithm>

#include "menus/MenuUI.h"
#include "platform/core/Log.h"
#include "platform/core/Singleton.h"
#include "platform/core/Trace.h"
#include "platform/ui/UiBuild.h"
#include "progress/DailyMission.h"
#include "progress/GameData.h"
#include "progress/Localization.h"
#include "sound/GameMusicPlayer.h"

namespace rb {

namespace {

void Show(const Ref<UiRect>& r, bool on) {
    if (UiRect* p = r.get()) p->gameObject()->SetActive(on);
}

const Color kClaimOff{1, 1, 1, 95.0f / 255.0f};

}  // namespace

// ---- panel ----

DailyMissionPanel* DailyMissionPanel::Instance() {
    return Singleton<DailyMissionPanel>::Get();
}

void DailyMissionPanel::Start() {
    Singleton<DailyMissionPanel>::Register(this, false);
    if (daily::RollOver()) trace::Emit("dailyRollOver", {{"day", daily::DailyMissionDay().ToString()}});
    listener_ = daily::OnDailyGoalDone().Add([this](const DailyMissionItemData& d) { ShowDoneGoal(d); });
    RefreshTick();
    if (!mUI) mUI = MenuUI::Instance();
}

void DailyMissionPanel::OnDestroy() {
    Singleton<DailyMissionPanel>::Unregister(this);
    // The listener captures this, so left in place it would call into a destroyed panel.
    if (listener_) daily::OnDailyGoalDone().Remove(listener_);
}

void DailyMissionPanel::RefreshTick() {
    Show(tickicon, daily::CheckHasGoalDone());
}

bool DailyMissionPanel::IsOpen() const {
    UiRect* p = panel.get();
    return p && p->gameObject()->activeSelf();
}

std::vector<DailyMissionItem*> DailyMissionPanel::Rows() const {
    std::vector<DailyMissionItem*> out;
    // Children already destroyed can still be in the list, so they are filtered out.
    if (UiGrid* g = grd.get())
        for (GameObject* ch : g->transform().children())
            if (auto* row = ch->GetComponent<DailyMissionItem>(); row && !ch->destroyed()) out.push_back(row);
    return out;
}

void DailyMissionPanel::FillRow(DailyMissionItem* row, const DailyMissionItemData& m) {
    // The comparison makes the row claimable: LastStage 1 with Stage 2 is, 2 with 2 is not.
    row->SetItem(m.id, m.GoalDesc(), m.GetCurrentReward(), m.Amount(), m.GetCurrentStage(),
                 m.LastStage() < m.Stage(), this);
}

void DailyMissionPanel::OpenPanel() {
    // A second open would raise the menu level twice for a single close.
    if (IsOpen()) return;
    UiGrid* g = grd.get();
    if (g && dailymissionitemprefab) {
        for (DailyMissionItem* r : Rows()) Destroy(r->gameObject());
        // Claimable rows on top, the latest first; the rest in list order.
        std::vector<const DailyMissionItemData*> claimable, rest;
        for (const auto& m : daily::DailyMissions()) {
            if (m.TotallyDone()) continue;
            (m.LastStage() < m.Stage() ? claimable : rest).push_back(&m);
        }
        // Claimable missions 1, 4 and 6, with 2 and 3 as the rest, come out as 6, 4, 1, 2, 3.
        std::reverse(claimable.begin(), claimable.end());
        claimable.insert(claimable.end(), rest.begin(), rest.end());
        for (const DailyMissionItemData* m : claimable)
            if (DailyMissionItem* row = dailymissionitemprefab(*this, g->gameObject())) FillRow(row, *m);
    }
    ResetScroll();
    Show(panel, true);
    if (UiRect* p = panel.get()) ui::PlayTweens(p->gameObject(), "show");
    if (MenuUI* ui = mUI ? mUI.get() : MenuUI::Instance()) ui->SetMenuLevel(ui->MenuLevel() + 1);
}

void DailyMissionPanel::HidePanel() {
    // Keeps the menu level balanced: closing a closed panel would lower it without a matching
    // open.
    if (!IsOpen()) return;
    if (MenuUI* ui = mUI ? mUI.get() : MenuUI::Instance()) ui->SetMenuLevel(ui->MenuLevel() - 1);
    Show(panel, false);
    for (DailyMissionItem* r : Rows()) Destroy(r->gameObject());
}

// The finished mission passed in is not used; the open rows are filled again from current data.
void DailyMissionPanel::ShowDoneGoal(const DailyMissionItemData&) {
    RefreshTick();
    if (!IsOpen()) return;
    auto rows = Rows();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (const DailyMissionItemData* m = daily::GetDailyGoalData((*it)->id)) FillRow(*it, *m);
}

int DailyMissionPanel::CollectPrize(int id, DailyMissionItem* itemCall) {
    DailyMissionItemData* m = daily::GetDailyGoalData(id);
    if (!m) {
        LogWarning("there is no daily mission ", id, " to claim");
        return 0;
    }
    // A prize of 0 pays nothing but still refreshes the tick and returns the current reward.
    const int coins = m->Prize();
    if (coins > 0) {
        if (GameData* gd = GameData::Instance()) gd->AddCoin(coins);
        if (GameMusicPlayer* music = GameMusicPlayer::Instance()) music->PlayCoinSound();
        trace::Emit("dailyMissionClaim", {{"mission", id}, {"coins", coins}, {"stage", m->LastStage()}});
    }
    RefreshTick();
    if (m->TotallyDone() && itemCall) {
        Destroy(itemCall->gameObject());
        Invoke("ResetScroll", 0.02, [this] { ResetScroll(); });
    }
    // Not the coins just paid but the reward on offer now, which TakeReward writes in the row.
    return m->GetCurrentReward();
}

void DailyMissionPanel::ResetScroll() {
    if (UiScrollSnap* s = scview.get(); s && s->itemCount() > 0) s->SnapTo(0, false);
}

// ---- row ----

void DailyMissionItem::SetItem(int missionId, const std::string& desc, int coin, int current, int target,
                               bool canCollect, DailyMissionPanel* p) {
    id = missionId;
    dpanel = p;
    if (UiLabel* l = lbID.get()) l->SetText("[b]" + std::to_string(id + 1));
    if (UiLabel* l = lbDesc.get()) l->SetText(desc);
    if (UiLabel* l = lbCoin.get()) l->SetText("[b]" + std::to_string(coin));
    SetProgress(current, target);
    if (UiLabel* l = lbClaim.get()) l->SetText("[b]" + Text("claim"));
    SetClaimable(canCollect);
}

void DailyMissionItem::SetProgress(int current, int target) {
    if (UiLabel* l = lbProg.get())
        l->SetText("[b][FFFD00FF]" + std::to_string(current) + "[-]/" + std::to_string(target));
    // A mission without a threshold shows an empty bar rather than dividing by nothing.
    const float f =
        target > 0 ? std::clamp(static_cast<float>(current) / static_cast<float>(target), 0.0f, 1.0f) : 0.0f;
    // progWidth is the full width: 3 of 4 gives 0.75, and with a progWidth of 200 a width of 150.
    // Progress() returns this width, not the fraction.
    width_ = f * progWidth;
    if (UiFillBar* b = sprProg.get()) b->SetFill(f);
}

void DailyMissionItem::SetClaimable(bool on) {
    if (UiButton* b = claimCol.get()) {
        b->SetInteractable(on);
        // The button's own greying is off because the colours and alpha are set by hand here; the
        // off state has an alpha of 95/255 + 0.25, about 0.62.
        b->greyWhenDisabled = false;
        if (UiImage* img = b->image.get()) img->color = on ? ui::theme::Green : Color(0.45f, 0.50f, 0.62f, 1);
        if (UiRect* r = b->GetComponent<UiRect>()) r->alpha = on ? 1.0f : kClaimOff.a + 0.25f;
    }
    if (UiLabel* l = lbClaim.get()) l->color = on ? Color::White() : kClaimOff;
}

bool DailyMissionItem::CanClaim() const {
    UiButton* b = claimCol.get();
    return b && b->interactable;
}

float DailyMissionItem::Progress() const {
    return width_;
}

void DailyMissionItem::TakeReward() {
    if (!CanClaim()) return;
    // Switched off before the claim so that a repeated tap fails CanClaim; the end of this method
    // switches it back on if the mission data allows it.
    SetClaimable(false);
    DailyMissionPanel* p = dpanel.get();
    if (!p) return;
    const int e = p->CollectPrize(id, this);
    // With no further reward the row stays switched off, and CollectPrize may already have
    // destroyed it.
    if (e <= 0) return;
    const DailyMissionItemData* m = daily::GetDailyGoalData(id);
    if (!m) return;
    SetProgress(m->Amount(), m->GetCurrentStage());
    if (UiLabel* l = lbDesc.get()) l->SetText(m->GoalDesc());
    if (UiLabel* l = lbCoin.get()) l->SetText("[b]" + std::to_string(e));
    // The next stage may already be reached by today's count.
    SetClaimable(m->CanCollect());
}

}  // namespace rb
