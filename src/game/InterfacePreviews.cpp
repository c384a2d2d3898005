/*
 * Registers scenes that bring themselves to one particular window or state. A table pairs each
 * scene name with a function that builds the underlying screen and one that returns a list of
 * timed steps. Loading such a scene builds the screen first and then adds a component that runs
 * the steps as their times come. The steps look up controllers and windows only when they run, so
 * they depend on the screen having been built and on their order in the list.
 */
#include "game/InterfacePreviews.h"

#include <string>
#include <utility>
#include <vector>

#include "game/Game.h"
#include "match/GameplayController.h"
#include "match/IngameUIController.h"
#include "menus/HeroHelp.h"
#include "menus/HomeScreen.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "progress/GiftTimer.h"
#include "progress/Session.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialOffer.h"
#include "tutorial/TutorialScene.h"

namespace rb::game {

namespace {

// Runs each step once its time (real seconds since the scene started) has come; real time, as a
// paused match stands still.
class InterfacePreview : public Component {
  public:
    // Times must ascend: a step is not looked at before those ahead of it have run, so an early
    // time placed after a late one would wait for the late one.
    std::vector<std::pair<float, std::function<void()>>> steps;
    // One frame can run several steps: if a slow frame takes time_ from 0.05 to 0.7, the steps at
    // 0.1 and 0.6 both run in it, in that order. next_ moves on before the step is called, so each
    // step runs once.
    void Update() override {
        time_ += Time::unscaledDeltaTime();
        while (next_ < steps.size() && time_ >= steps[next_].first) steps[next_++].second();
    }

  private:
    float time_ = 0;
    size_t next_ = 0;
};

using Steps = std::vector<std::pair<float, std::function<void()>>>;

void AddPreview(Scene& scene, Steps steps) {
    scene.CreateObject("InterfacePreview")->AddComponent<InterfacePreview>()->steps = std::move(steps);
}

// The match, with its controller reached once it exists; a missing one is logged and skipped.
void WithMatch(const std::function<void(GameplayController&)>& fn) {
    // The controller is looked up at the moment of the call and not kept, so a step cannot hold on
    // to one from an earlier scene.
    if (GameplayController* gc = GameplayController::Instance())
        fn(*gc);
    else
        LogWarning("interface preview: no match controller");
}

// Starts the match only from PREGAME; one that is already further on is left as it is.
void StartMatch() {
    WithMatch([](GameplayController& gc) {
        if (gc.State() == GameplayState::PREGAME) gc.StartGame();
    });
}

}  // namespace

void RegisterInterfacePreviews(Engine& engine, const std::function<void(Scene&)>& prepare) {
    // Plain function pointers are enough because the lambdas in the table capture nothing. A
    // lambda that captures would not convert, so whatever a step needs has to be looked up inside
    // it.
    struct Preview {
        const char* name;
        void (*build)(Scene&, const std::function<void(Scene&)>& prepare);
        Steps (*steps)();
    };
    auto home = [](Scene& s, const std::function<void(Scene&)>& prepare) {
        // The window asked for, not the first-start tutorial offer over it (for this session only).
        Session::Current().tutorialSkipped = true;
        // prepare may be an empty function. When set, it runs before the screen is built, so the
        // screen finds the persistent objects in place.
        if (prepare) prepare(s);
        BuildHomeScene(s);
    };
    // prepare is ignored here because BuildGameplayScene creates the persistent objects itself.
    auto match = [](Scene& s, const std::function<void(Scene&)>&) { BuildGameplayScene(s); };
    auto tutorial = [](Scene& s, const std::function<void(Scene&)>& prepare) {
        BuildTutorialScene(s, prepare);
    };
    // Step times are real seconds. The first step waits 0.1 so that the scene has begun to run
    // before anything is pressed.
    const Preview previews[] = {
        {"Home-settings", home,
         [] {
             return Steps{{0.1f, [] {
                               if (HomeScreen* h = Engine::current().scene().FindObjectOfType<HomeScreen>())
                                   h->ClickSetting();
                           }}};
         }},
        {"Home-gift", home,
         [] {
             return Steps{{0.1f,
                           [] {
                               // Cuts the gift's waiting time to almost nothing. The click follows
                               // 0.2 seconds later, which at ordinary frame rates leaves several
                               // frames for the timer to run out.
                               if (EnergyTimer* t = EnergyTimer::Instance()) t->timer = 0.01f;
                           }},
                          {0.3f, [] {
                               if (HomeScreen* h = Engine::current().scene().FindObjectOfType<HomeScreen>())
                                   h->ClickGift();
                           }}};
         }},
        {"gameplay-playing", match,
         [] {
             return Steps{{0.1f, StartMatch}};
         }},
        {"gameplay-pause", match,
         [] {
             // Left paused: a headless run whose game time stands still ends by itself, and a
             // screenshot asked for later than the pause shows the card.
             return Steps{{0.1f, StartMatch},
                          {0.6f, [] { WithMatch([](GameplayController& gc) { gc.PauseGame(); }); }}};
         }},
        {"gameplay-result", match,
         [] {
             return Steps{
                 {0.1f, StartMatch},
                 {0.6f, [] { WithMatch([](GameplayController& gc) { gc.results.PostGame(true); }); }}};
         }},
        {"gameplay-lost", match,
         [] {
             return Steps{
                 {0.1f, StartMatch},
                 {0.6f, [] { WithMatch([](GameplayController& gc) { gc.results.PostGame(false); }); }}};
         }},
        {"gameplay-rating", match,
         [] {
             // This one sets POSTGAME directly, without starting the match or going through
             // results.PostGame as the win and lose previews do.
             return Steps{
                 {0.1f,
                  [] { WithMatch([](GameplayController& gc) { gc.SetState(GameplayState::POSTGAME); }); }},
                 {1.5f, [] {
                      // As after the fifth finished match.
                      Session::Current().matchesPlayed = 4;
                      if (IngameUIController* ui = IngameUIController::Instance()) ui->ShowRateDialog();
                  }}};
         }},
        {"gameplay-continue", match,
         [] {
             // The endless continue offer, as when the player's fighter falls (with --mode endless).
             return Steps{{0.1f, StartMatch},
                          {3.5f, [] {
                               WithMatch([](GameplayController& gc) {
                                   // An empty player list gives null and no offer is made, since
                                   // front() must not be called on an empty list.
                                   Stickman* player = gc.players.empty() ? nullptr : gc.players.front().get();
                                   if (player) gc.endless.OfferContinue(player);
                               });
                           }}};
         }},
        {"gameplay-herohelp", match,
         [] {
             return Steps{{0.1f, [] {
                               // Unlike WithMatch, a missing instance is passed over here without
                               // a log line.
                               if (HeroHelpUI* h = HeroHelpUI::Instance()) h->ShowHeroHelp();
                           }}};
         }},
        {"tutorial-playing", tutorial,
         [] {
             return Steps{{0.1f, [] {
                               if (TutorialController* t = TutorialController::Instance()) t->StartTutorial();
                           }}};
         }},
        {"tutorial-done", tutorial,
         [] {
             return Steps{{0.1f, [] {
                               if (TutorialController* t = TutorialController::Instance())
                                   t->ToDoneTutorial();
                           }}};
         }},
    };
    // p and prepare are captured by value: the table is local and prepare is a reference
    // parameter, while the builders are kept by the engine and run after this function has
    // returned.
    for (const Preview& p : previews)
        engine.RegisterScene(p.name, [p, prepare](Scene& s) {
            p.build(s, prepare);
            // steps() is called on each load, so a scene loaded again gets a fresh list and a
            // fresh clock.
            AddPreview(s, p.steps());
        });
}

}  // namespace rb::game
