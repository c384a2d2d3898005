#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace rb {

class UiRect;
class UiLabel;
class UiButton;
class UiFillBar;
class UiGrid;
class UiScrollSnap;
class MenuUI;
class DailyMissionItem;
class DailyMissionItemData;

// The daily missions screen: one row per mission not yet finished, claimable rows first.
class DailyMissionPanel : public Component {
  public:
    Ref<UiRect> tickicon;  // on the menu's missions button while a stage can be claimed
    Ref<UiRect> panel;
    std::function<DailyMissionItem*(DailyMissionPanel&, GameObject* parent)> dailymissionitemprefab;
    Ref<UiScrollSnap> scview;
    Ref<UiGrid> grd;
    Ref<MenuUI> mUI;

    static DailyMissionPanel* Instance();
    void Start() override;
    void OnDestroy() override;

    void OpenPanel();
    void HidePanel();
    void ShowDoneGoal(const DailyMissionItemData& data);
    // Pays every reached, unclaimed stage of mission id; the coins of its next stage come back
    // (0 when none is left or there is no such mission).
    int CollectPrize(int id, DailyMissionItem* itemCall);
    void ResetScroll();
    void RefreshTick();
    bool IsOpen() const;
    // The rows in the order shown.
    std::vector<DailyMissionItem*> Rows() const;

  private:
    void FillRow(DailyMissionItem* row, const DailyMissionItemData& m);
    int listener_ = 0;
};

// One row of the daily missions screen.
class DailyMissionItem : public Component {
  public:
    int id = 0;
    Ref<UiLabel> lbID, lbDesc, lbCoin, lbProg, lbClaim;
    Ref<UiFillBar> sprProg;
    float progWidth = 74;  // the bar's full width
    Ref<UiButton> claimCol;
    Ref<DailyMissionPanel> dpanel;

    void SetItem(int id, const std::string& desc, int coin, int current, int target, bool canCollect,
                 DailyMissionPanel* p);
    void TakeReward();
    bool CanClaim() const;
    float Progress() const;  // the bar's width, 0 to progWidth

  private:
    void SetProgress(int current, int target);
    void SetClaimable(bool on);
    float width_ = 0;
};

}  // namespace rb
