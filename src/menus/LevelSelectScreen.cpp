/*
 * Fills a level picker from saved progress and starts the level the player chooses. An enabled
 * chapter lists its child buttons, then has each one take its stars and lock from GameData; from
 * then on its Update switches off the buttons outside a vertical band. AutoScroll opens the list
 * at the world and level held by GameConfig. PlayGame writes the choice to GameConfig and Session
 * before the fade to the fighter select.
 */
#include "menus/LevelSelectScreen.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/UiBuild.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "progress/Session.h"
#include "sound/GameMusicPlayer.h"

namespace rb {

namespace {
AutoScroll* liveAutoScroll = nullptr;
void ButtonSound() {
    if (auto* m = GameMusicPlayer::Instance()) m->PlayButtonSound();
}
}  // namespace

void LevelSprite::ApplyTo(UiImage& image) const {
    image.color = color;
    image.outlineColor = outline;
}

// ---- one level button ----

void LevelSelectButton::GetData(int id, int nbStarData, int unlocked, LevelSelectChapter* chapterOfButton,
                                const LevelSprite& sprdata) {
    buttonIndex = id;
    chapter = chapterOfButton;
    if (auto* img = GetComponent<UiImage>()) sprdata.ApplyTo(*img);
    Transform& t = transform();
    starsGroup = t.GetChild(0);
    lockIcon = t.GetChild(1);
    starShow.clear();
    levelLabel = nullptr;
    if (GameObject* g = starsGroup.get()) {
        // A missing star still gets an empty entry, so index i in starShow stays child i of the
        // group.
        for (size_t i = 0; i < 3; ++i)
            starShow.push_back(
                g->transform().GetChild(i) ? g->transform().GetChild(i)->GetComponent<UiImage>() : nullptr);
        if (GameObject* n = g->transform().GetChild(3)) levelLabel = n->GetComponent<UiLabel>();
    }
    UiButton* button = GetComponent<UiButton>();
    // A locked level leaves here with its stars, lock and number untouched, so its locked look has
    // to come from the way the button was built.
    if (unlocked != 1) {
        if (button) button->SetInteractable(false);
        return;
    }
    if (!starsGroup || !lockIcon || !levelLabel)
        LogWarning("level button ", id, " lacks its stars, lock or number");
    if (GameObject* g = starsGroup.get()) g->SetActive(true);
    if (button) button->SetInteractable(true);
    if (UiLabel* l = levelLabel.get()) l->SetText("[b]" + std::to_string(id + 1));
    if (GameObject* c = lockIcon.get()) c->SetActive(false);
    if (nbStarData < 0 || nbStarData > 3) {
        LogWarning("level ", id, " has ", nbStarData, " stars; showing at most 3");
        nbStarData = std::clamp(nbStarData, 0, 3);
    }
    // Stars are lit here but not dimmed: with nbStarData 2, images 0 and 1 take the chapter's
    // starlight look and image 2 keeps its own.
    for (int i = 0; i < nbStarData && i < static_cast<int>(starShow.size()); ++i)
        if (UiImage* s = starShow[static_cast<size_t>(i)].get(); s && chapterOfButton)
            chapterOfButton->starlight.ApplyTo(*s);
}

// ---- one chapter ----

void LevelSelectChapter::OnEnable() {
    // Enabling can happen more than once, so both lists are rebuilt from nothing. They run
    // parallel to the children: one without a LevelSelectButton still takes an empty entry, which
    // keeps the index equal to the level number.
    levelButtons.clear();
    lstLevel.clear();
    isRunList = false;
    const auto& children = transform().children();
    for (GameObject* child : children) {
        levelButtons.push_back(child->GetComponent<LevelSelectButton>());
        lstLevel.push_back(child);
    }
    isRunList = lstLevel.size() == children.size();
    Refresh();
}

void LevelSelectChapter::Refresh() {
    GameData* gd = GameData::Instance();
    if (!gd) {
        LogWarning("chapter ", idChapter, ": no progress object; its levels stay locked");
        return;
    }
    for (size_t i = 0; i < levelButtons.size(); ++i) {
        LevelSelectButton* b = levelButtons[i].get();
        if (!b) {
            LogWarning("chapter ", idChapter, ": child ", i, " is not a level button");
            continue;
        }
        const int level = static_cast<int>(i);
        LevelSprite spr = i < sprbt.size() ? sprbt[i] : sprbt.empty() ? LevelSprite{} : sprbt.front();
        b->GetData(level, gd->GetLevelStar(idChapter, level), gd->CheckHasLevel(idChapter, level) ? 1 : 0,
                   this, spr);
    }
}

void LevelSelectChapter::Update() {
    if (!isRunList) return;
    UiRect* t = top.get();
    UiRect* b = bottom.get();
    if (!t || !b) return;
    // World heights are compared, since the list moves while the band's two markers set its
    // limits. Both limits count as inside. Buttons are reached through lstLevel, so one that was
    // switched off is still found and comes back on when it scrolls in.
    const float hi = t->gameObject()->transform().position().y;
    const float lo = b->gameObject()->transform().position().y;
    for (auto& ref : lstLevel)
        if (GameObject* o = ref.get()) {
            const float y = o->transform().position().y;
            const bool inside = y >= lo && y <= hi;
            if (o->activeSelf() != inside) o->SetActive(inside);
        }
}

void LevelSelectChapter::PlayGame(int iddata) {
    GameData* gd = GameData::Instance();
    if (!gd || iddata < 0 || iddata >= gd->GetLevelCount(idChapter) ||
        !gd->CheckHasLevel(idChapter, iddata)) {
        LogWarning("chapter ", idChapter, ": level ", iddata, " is not open to play");
        return;
    }
    ButtonSound();
    if (GameConfig* cfg = GameConfig::Instance()) {
        cfg->selectingMode = static_cast<int>(GameMode::NORMAL);
        cfg->selectingWorld = idChapter;
        cfg->selectingLevel = iddata;
    }
    // AutoScroll::Start reads these two values, so the list reopens at the level played last. They
    // follow the choice made here, even when it is lower than an earlier one.
    GameConfig::SetCurrentHighestWorld(idChapter);
    GameConfig::SetCurrentHighestLevel(iddata);
    Session::Current().request.route = MatchRoute::Campaign;  // a campaign level: the match comes back here
    Session::Current().request.from = MatchOrigin::LevelSelect;
    Engine::current().LoadSceneWithFade("SelectPlayer");
}

// ---- the scrolling list ----

AutoScroll* AutoScroll::Instance() {
    if (liveAutoScroll) return liveAutoScroll;
    return Engine::exists() ? Engine::current().FindObjectOfType<AutoScroll>() : nullptr;
}

void AutoScroll::OnDestroy() {
    // Only the registered list clears the pointer, so an old list destroyed after a new one has
    // started does not unregister the new one.
    if (liveAutoScroll == this) liveAutoScroll = nullptr;
}

void AutoScroll::Start() {
    liveAutoScroll = this;
    if (chapterlist.empty()) return;
    int world = GameConfig::CurrentHighestWorld();
    if (world < 0 || world >= static_cast<int>(chapterlist.size()) ||
        !chapterlist[static_cast<size_t>(world)]) {
        LogWarning("level select: the current world ", world, " has no chapter; showing the first");
        world = 0;
    }
    // World 0 is the fallback and its entry may be empty as well, hence the second check.
    LevelSelectChapter* chapter = chapterlist[static_cast<size_t>(world)].get();
    if (!chapter) return;
    const int level = GameConfig::CurrentHighestLevel();
    GameObject* target = chapter->gameObject();
    // A level outside the chapter's list, or one whose object is gone, leaves the chapter itself
    // as the target.
    if (level >= 0 && level < static_cast<int>(chapter->lstLevel.size()))
        if (GameObject* b = chapter->lstLevel[static_cast<size_t>(level)].get()) target = b;
    SnapTo(target);
}

void AutoScroll::SnapTo(GameObject* target, bool animate) {
    UiScrollSnap* scroll = scrollRect.get();
    if (!scroll || !target) return;
    // The target may sit at any depth: its parents are climbed until one of them is a list item,
    // and the list snaps to that item. A level button therefore brings up its whole chapter.
    for (int i = 0; i < scroll->itemCount(); ++i) {
        GameObject* item = scroll->ItemAt(i);
        for (GameObject* o = target; o; o = o->transform().parent())
            if (o == item) {
                scroll->SnapTo(i, animate);
                return;
            }
    }
    LogWarning("level select: '", target->name, "' is not in the list");
}

void AutoScroll::ClickBtBack() {
    ButtonSound();
    Engine::current().LoadSceneWithFade("Home");
}

}  // namespace rb
