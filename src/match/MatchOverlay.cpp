/*
 * Shows the state of a match as plain screen text and five touch buttons, and turns taps and keys
 * into calls on the match controller. Awake makes the buttons once as child objects, Update then
 * picks which of them show, and Draw paints the texts, the dimming and the result stars. The
 * functions here keep no copy of the match state: each looks the controller up again and reads its
 * state, labels and result, so a missing controller leaves the buttons hidden and nothing drawn.
 */
#include "match/MatchOverlay.h"

#include "fighter/Stickman.h"
#include "match/GameplayController.h"
#include "match/MatchTexts.h"
#include "progress/GameData.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/render/DrawList.h"

namespace rb {

// Drops a bracketed tag when its closing bracket is at most 9 characters after the opening one, so
// up to 8 characters inside: "[b]Go" becomes "Go". A longer bracketed run, or a bracket that never
// closes, stays in the text as written. The test is on length alone, so "[1]" is dropped too.
std::string StripMarkup(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '[') {
            size_t end = text.find(']', i);
            if (end != std::string::npos && end - i <= 9) {
                // Continue still runs the loop's ++i, so parking on the closing bracket resumes
                // just after it.
                i = end;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

void MatchOverlay::Awake() {
    auto make = [&](const char* name, ScreenRect r, const char* label, Color c) {
        auto* b = gameObject()->scene()->CreateObject(name, gameObject())->AddComponent<TouchButton>();
        b->rect = r;
        b->label = label;
        // An empty label selects the pause icon, which is how the pause button gets its picture.
        b->icon = label[0] ? TouchButton::Icon::None : TouchButton::Icon::Pause;
        b->color = c;
        return b;
    };
    pauseButton = make("PauseButton", {{1, 0}, {-90, 90}, {120, 120}}, "", Color(0.2f, 0.25f, 0.35f, 0.7f));
    resumeButton = make("ResumeButton", {{0.5f, 0.5f}, {0, 60}, {420, 110}}, "RESUME", Color(0.2f, 0.7f, 0.35f, 1));
    restartButton = make("RestartButton", {{0.5f, 0.5f}, {-230, 190}, {400, 110}}, "RESTART", Color(0.9f, 0.5f, 0.2f, 1));
    nextButton = make("NextButton", {{0.5f, 0.5f}, {230, 190}, {400, 110}}, "NEXT LEVEL", Color(0.2f, 0.6f, 0.95f, 1));
    startButton = make("StartButton", {{0.5f, 0.5f}, {0, 120}, {460, 130}}, "START", Color(0.2f, 0.7f, 0.35f, 1));
    // The handlers fetch the controller at tap time instead of capturing it here, so they hold no
    // pointer that could outlive it. Start, pause and resume also check the state again, since it
    // may have moved on since Update last set the visibility.
    startButton->onUp = [] {
        if (auto* gc = GameplayController::instance(); gc && gc->State() == GAMEPLAY_STATE::PREGAME) gc->StartGame();
    };
    pauseButton->onUp = [] {
        if (auto* gc = GameplayController::instance(); gc && gc->State() == GAMEPLAY_STATE::PLAYING) gc->PauseGame();
    };
    resumeButton->onUp = [] {
        if (auto* gc = GameplayController::instance(); gc && gc->State() == GAMEPLAY_STATE::PAUSE) gc->ResumeGame();
    };
    restartButton->onUp = [] {
        if (auto* gc = GameplayController::instance()) gc->Restart();
    };
    nextButton->onUp = [] {
        if (auto* gc = GameplayController::instance()) gc->NextLevel();
    };
}

void MatchOverlay::Update() {
    GameplayController* gc = GameplayController::instance();
    // NONE stands in for a missing controller. It matches no state tested below, so gc is
    // dereferenced only after a comparison that proves it is not null.
    GAMEPLAY_STATE s = gc ? gc->State() : GAMEPLAY_STATE::NONE;
    if (startButton) startButton->visible = s == GAMEPLAY_STATE::PREGAME;
    // s was read before this call, so the buttons follow the new state at the next Update.
    if (s == GAMEPLAY_STATE::PREGAME && (Input::GetKeyDown(Input::Key::Attack) || Input::GetKeyDown(Input::Key::Jump)))
        gc->StartGame();
    if (pauseButton) pauseButton->visible = s == GAMEPLAY_STATE::PLAYING;
    if (resumeButton) resumeButton->visible = s == GAMEPLAY_STATE::PAUSE;
    if (restartButton) restartButton->visible = s == GAMEPLAY_STATE::PAUSE || s == GAMEPLAY_STATE::POSTGAME;
    if (nextButton) nextButton->visible = s == GAMEPLAY_STATE::POSTGAME && gc->lastWin;
}

void MatchOverlay::Draw(DrawList& list, const Camera2D&, int w, int h) {
    GameplayController* gc = GameplayController::instance();
    if (!gc) return;
    // Sizes and pixel offsets are written for a screen 1080 high: at h = 720, k is 2/3 and size 48
    // becomes 32.
    float k = h / 1080.0f;
    DrawOrder at{5500, 0, Space::Screen};
    auto text = [&](const std::string& t, Vec2 p, float size, TextAlign align, Color c = Color::White()) {
        if (t.empty()) return;
        TextStyle st;
        st.size = size * k;
        // The "[b]" prefix has to be tested on t, before StripMarkup removes it. The limit of 60
        // applies to the unscaled size, so the weight doesn't change with the resolution.
        st.bold = t.rfind("[b]", 0) == 0 || size > 60;
        st.align = align;
        // The shadow's alpha follows the text's own, so a faded text gets an equally faded shadow.
        // It takes sub-order 0 and the text 1.
        st.color = Color(0, 0, 0, 0.45f * c.a);
        std::string plain = StripMarkup(t);
        list.Text(plain, p + Vec2{3 * k, 4 * k}, st, at);
        st.color = c;
        list.Text(plain, p, st, DrawOrder{5500, 1, Space::Screen});
    };
    GAMEPLAY_STATE s = gc->State();
    if (s == GAMEPLAY_STATE::PREGAME) {
        text("READY?", {w * 0.5f, h * 0.35f}, 110, TextAlign::Center, Color(1, 0.85f, 0.2f, 1));
        text("Arrows/WASD move   J attack   K block   Space jump", {w * 0.5f, h * 0.75f}, 36, TextAlign::Center);
        // Broken documents are said on screen too, not only in the log.
        if (GameData* gd = GameData::instance()) {
            if (!gd->levelsProblem().empty())
                text(gd->levelsProblem(), {w * 0.5f, h * 0.86f}, 34, TextAlign::Center, Color(1, 0.45f, 0.4f, 1));
            if (!gd->shopProblem().empty())
                text(gd->shopProblem(), {w * 0.5f, h * 0.92f}, 34, TextAlign::Center, Color(1, 0.45f, 0.4f, 1));
        }
    }
    if (s != GAMEPLAY_STATE::PREGAME) {
        text(gc->lbGameTime.text, {w * 0.5f, 70 * k}, 64, TextAlign::Center);
        text(gc->lbGameKill.text, {40 * k, 70 * k}, 48, TextAlign::Left);
    }
    if (gc->lbTimeCount.visible && s == GAMEPLAY_STATE::PLAYING)
        text(gc->lbTimeCount.text, {w * 0.5f, h * 0.4f}, 180, TextAlign::Center, Color(1, 0.85f, 0.2f, 1));
    if (!gc->lbWinOrLoose.text.empty())
        text(gc->lbWinOrLoose.text, {w * 0.5f, h * 0.3f}, 120, TextAlign::Center,
             gc->lastWin ? Color(1, 0.85f, 0.2f, 1) : Color(1, 0.4f, 0.35f, 1));
    if (s == GAMEPLAY_STATE::PAUSE || s == GAMEPLAY_STATE::POSTGAME) {
        // Order 5400 is below the texts' 5500, which puts the dimming behind them even though the
        // clock and kills were issued earlier.
        list.FillRect({0, 0}, {static_cast<float>(w), static_cast<float>(h)}, Color(0, 0, 0, 0.35f),
                      DrawOrder{5400, 0, Space::Screen});
        if (s == GAMEPLAY_STATE::PAUSE) text("PAUSED", {w * 0.5f, h * 0.3f}, 110, TextAlign::Center);
        if (s == GAMEPLAY_STATE::POSTGAME && gc->lastWin) {
            for (int i = 0; i < 3; ++i) {
                // i - 1 gives -1, 0 and 1, so the row is centred with 130 scaled units between
                // stars. With stars = 2, the left and middle ones are gold and the right one grey.
                Vec2 c{w * 0.5f + (i - 1) * 130 * k, h * 0.45f};
                Color col = i < gc->stars ? Color(1, 0.82f, 0.15f, 1) : Color(0.3f, 0.3f, 0.35f, 0.8f);
                Vec2 pts[10];
                // Ten corners 36 degrees apart alternate between radius 56 and 24, making five
                // points. Starting at -90 degrees puts j = 0 at the top, as screen y grows
                // downwards.
                for (int j = 0; j < 10; ++j) {
                    float r = (j % 2 ? 24 : 56) * k;
                    float a = -kPi / 2 + j * kPi / 5;
                    pts[j] = c + Vec2{std::cos(a) * r, std::sin(a) * r};
                }
                list.FillPolygon(pts, col, DrawOrder{5500, 2, Space::Screen});
            }
        }
    }
}

}  // namespace rb
