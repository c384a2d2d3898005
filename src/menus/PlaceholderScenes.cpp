/*
 * Registers five scene names with the engine and gives each the same screen: a drawn background
 * with the scene's name, and one PLAY button. The builder stored for a name runs the caller's
 * prepare step first, then Build, which adds the title object and the canvas. Pressing the button
 * writes the mode, world and level into GameConfig before it asks for the gameplay scene.
 */
#include "menus/PlaceholderScenes.h"

#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/render/View.h"
#include "platform/ui/UiBuild.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"

namespace rb {

namespace {
class SceneTitle : public Overlay {
  public:
    std::string title;
    void Draw(DrawList& list, const Camera2D&, int w, int h) override {
        // Text sizes are given for a height of 1080 and scale with h: at 720 the 120 of the
        // heading becomes 80.
        float k = h / 1080.0f;
        list.GradientRect({0, 0}, {static_cast<float>(w), static_cast<float>(h)},
                          Color(0.16f, 0.2f, 0.32f, 1), Color(0.06f, 0.08f, 0.14f, 1),
                          DrawOrder{-10, 0, Space::Screen});
        TextStyle st;
        st.size = 120 * k;
        st.bold = true;
        st.align = TextAlign::Center;
        st.color = Color(1, 0.85f, 0.2f, 1);
        list.Text("RAGBRAWL", {w * 0.5f, h * 0.25f}, st, DrawOrder{10, 0, Space::Screen});
        // The style is reused from here on, so bold and centring carry over and only size and
        // colour change.
        st.size = 56 * k;
        st.color = Color::White();
        list.Text(title, {w * 0.5f, h * 0.42f}, st, DrawOrder{10, 0, Space::Screen});
        // Both problems can be present at once, so each has its own height on the screen.
        if (GameData* gd = GameData::instance()) {
            st.size = 34 * k;
            st.color = Color(1, 0.45f, 0.4f, 1);
            if (!gd->levelsProblem().empty())
                list.Text(gd->levelsProblem(), {w * 0.5f, h * 0.85f}, st, DrawOrder{10, 0, Space::Screen});
            if (!gd->shopProblem().empty())
                list.Text(gd->shopProblem(), {w * 0.5f, h * 0.91f}, st, DrawOrder{10, 0, Space::Screen});
        }
    }
};

void Build(Scene& scene, const std::string& name) {
    GameObject* root = scene.CreateObject("Menu");
    root->AddComponent<SceneTitle>()->title = name;
    GameObject* canvas = ui::CreateCanvas(scene, "MenuCanvas");
    UiButton* play = ui::AddButton(canvas, "Play", ui::Anchor::Center, {0, -160}, {460, 130}, "PLAY",
                                   ui::ButtonStyle::Primary());
    play->traceName = "play";
    play->onClick.Add([] {
        // Without a GameConfig the scene still loads, with no selection written.
        if (GameConfig* cfg = GameConfig::instance()) {
            cfg->SelectingMode = static_cast<int>(GAME_MODE::NORMAL);
            cfg->SelectingWorld = GameConfig::CurrentHighestWorld();
            cfg->SelectingLevel = GameConfig::CurrentHighestLevel();
        }
        Engine::current().LoadSceneWithFade("gameplay");
    });
}
}  // namespace

void RegisterMenuScenes(Engine& engine, std::function<void(Scene&)> prepare) {
    for (const char* name : {"Home", "SelectLv", "SelectPlayer", "menu", "tutorial"})
        engine.RegisterScene(name, [n = std::string(name), prepare](Scene& s) {
            if (prepare) prepare(s);
            Build(s, n);
        });
}

}  // namespace rb
