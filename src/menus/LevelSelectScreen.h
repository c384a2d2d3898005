#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace rb {

class UiButton;
class UiImage;
class UiLabel;
class UiRect;
class UiScrollSnap;
class LevelSelectChapter;

// A look for a vector image: its fill and outline.
struct LevelSprite {
    Color color = Color::White();
    Color outline = Color::Clear();
    void ApplyTo(UiImage& image) const;
};

// One level button of a chapter. Its children: 0 the star group (children 0..2 the stars, 3 the
// level number), 1 the lock.
class LevelSelectButton : public Component {
  public:
    int buttonIndex = 0;
    Ref<LevelSelectChapter> chapter;
    Ref<GameObject> starsGroup;
    Ref<GameObject> lockIcon;
    Ref<UiLabel> levelLabel;
    std::vector<Ref<UiImage>> starShow;

    // Shows the level: unlocked (unlocked 1) it gets its number, its first nbStarData stars lit and
    // a live button; locked, only the button is switched off.
    void GetData(int id, int nbStarData, int unlocked, LevelSelectChapter* chapterOfButton,
                 const LevelSprite& sprdata);
};

// One world's levels; the level buttons are the direct children of its object, in level order.
class LevelSelectChapter : public Component {
  public:
    Ref<UiRect> top, bottom;  // the band in which buttons stay switched on
    bool isRunList = false;
    std::vector<Ref<GameObject>> lstLevel;
    int idChapter = 0;
    std::vector<LevelSprite> sprbt;  // one per level; a missing one keeps the first
    std::vector<Ref<LevelSelectButton>> levelButtons;
    LevelSprite starlight;

    void OnEnable() override;
    void Update() override;
    // Starts the fighter select for level iddata of this world.
    void PlayGame(int iddata);
    // Reads every level's stars and lock again.
    void Refresh();
};

// The scrolling list of chapters.
class AutoScroll : public Component {
  public:
    std::vector<Ref<LevelSelectChapter>> chapterlist;  // by world index
    Ref<UiScrollSnap> scrollRect;
    Ref<UiRect> contentPanel;

    static AutoScroll* Instance();
    void Start() override;
    void OnDestroy() override;
    // Brings the chapter that holds target into view.
    void SnapTo(GameObject* target, bool animate = false);
    void ClickBtBack();
};

// Builds the "SelectLv" scene (after the objects every scene needs).
void BuildSelectLvScene(Scene& scene);

}  // namespace rb
