#include "game/Game.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "ai/SimulationComponents.h"
#include "fighter/SandboxScene.h"
#include "fighter/Stickman.h"
#include "fx/CameraShake.h"
#include "fx/Effects.h"
#include "game/Autoplay.h"
#include "game/ContentCounts.h"
#include "game/InterfacePreviews.h"
#include "game/Soak.h"
#include "levels/ContentCheck.h"
#include "levels/Traps.h"
#include "match/Camera.h"
#include "match/Controller.h"
#include "match/EndlessContinuePanel.h"
#include "match/GameplayController.h"
#include "match/HomeShopWindow.h"
#include "match/IngameUIController.h"
#include "match/MatchHud.h"
#include "match/MatchRules.h"
#include "match/SupplyBox.h"
#include "menus/HeroHelp.h"
#include "menus/HomeScreen.h"
#include "menus/HouseAds.h"
#include "menus/MenuExtras.h"
#include "menus/MenuFigureGroup.h"
#include "menus/MenuUI.h"
#include "menus/SelectPlayerScene.h"
#include "menus/ShopPlayer.h"
#include "menus/Showcase.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Template.h"
#include "platform/core/Trace.h"
#include "platform/physics/Physics.h"
#include "platform/render/View.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/UiBuild.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "progress/Localization.h"
#include "progress/ServiceControl.h"
#include "progress/Session.h"
#include "services/Bridge.h"
#include "services/ShowAds.h"
#include "shop/ShopAllUI.h"
#include "shop/ShopHeroesUI.h"
#include "shop/ShopWindows.h"
#include "sound/GameMusicPlayer.h"
#include "tutorial/EndlessHints.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialHud.h"
#include "tutorial/TutorialMenu.h"
#include "tutorial/TutorialOffer.h"
#include "tutorial/TutorialScene.h"
#include "widgets/CoinShowUI.h"
#include "widgets/MenuFigureAnimation.h"

namespace rb::game {

void RegisterComponentTypes() {
    RegisterSimulationComponents();
    // The screens' own types.
    auto& r = ComponentRegistry::instance();
    r.Register<SupplyBox>("SupplyBox");
    r.Register<MenuNewMultiLanguage>("MenuNewMultiLanguage");
    r.Register<MenuMultiLanguage>("MenuMultiLanguage");
    r.Register<SelectLvMultiLanguage>("SelectLvMultiLanguage");
    r.Register<SelectPlayerMultiLanguage>("SelectPlayerMultiLanguage");
    r.Register<IngameMultiLanguage>("IngameMultiLanguage");
    r.Register<ShowAds>("ShowAds");
    r.Register<Bridge>("Bridge");
    r.Register<CoinShowUI>("CoinShowUI");
    r.Register<CoinShowNew>("CoinShowNew");
    r.Register<ShopCoinUI>("ShopCoinUI");
    r.Register<BoosterItem>("BoosterItem");
    r.Register<ShopBoosterUI>("ShopBoosterUI");
    r.Register<ShopAllUI>("ShopAllUI");
    r.Register<OnOffEffectShop>("OnOffEffectShop");
    r.Register<ShopHeroesUI>("ShopHeroesUI");
    r.Register<SaleOffUI>("SaleOffUI");
    r.Register<HeroFigure>("HeroFigure");
    r.Register<MenuFigureAnimation>("SpineChangeAnimation");
    r.Register<MenuFigureGroup>("RandomSelectSpine");
    r.Register<HomeShopWindow>("objShopNew");  // old name, kept for templates
    r.Register<ShopPlayer>("ShopPlayer");
    r.Register<VisualMenu>("VisualMenu");
    r.Register<ShowcaseFighterReset>("ResetPosDemoStickMan");  // old name
    r.Register<HeroHelpUI>("HeroHelpUI");
    r.Register<TutorialController>("TutorialController");
    r.Register<TutorialCheckpoint>("TutorialCheckpoint");
    r.Register<TutorialHud>("TutorialHud");
    r.Register<TutorialMenuOverlay>("TutorialMenu");
    r.Register<TutorialPointer>("TutorialPointer");
    r.Register<EndlessControlsHint>("ShowTutorialEndless");
    r.Register<WeaponThrowHint>("Tutorialnemvukhi");
}

namespace {
// Objects that the first scene creates and every later scene finds again.
void EnsurePersistentObjects(Scene& scene) {
    if (!Engine::current().FindPersistent<GameConfig>())
        scene.CreateObject("GameConfig")->AddComponent<GameConfig>();
    if (!Engine::current().FindPersistent<GameData>()) {
        GameObject* gd = scene.CreateObject("GameData");
        gd->AddComponent<GameData>();
    }
    if (!Engine::current().FindPersistent<ServiceControl>()) {
        GameObject* sc = scene.CreateObject("ServiceControl");
        sc->AddComponent<ServiceControl>();
    }
    if (!Engine::current().FindPersistent<GameMusicPlayer>()) {
        scene.CreateObject("GameMusicPlayer")->AddComponent<GameMusicPlayer>();
    }
    EnsureAdsObjects(scene);
    EnsureShopObjects(scene);
    // The menu shop and the world menu: a window over the menu counts as a menu level; the
    // heroes page's try starts through the menu; the menu's hero offer is the shop's popup.
    ShopAllUI::menuLevelChanged = [](int delta) {
        if (MenuUI* m = MenuUI::Instance()) m->SetMenuLevel(std::max(0, m->MenuLevel() + delta));
    };
    ShopHeroesUI::loadGame = [](GameMode mode, int world, int level) {
        if (MenuUI* m = MenuUI::Instance())
            m->LoadGame(mode, world, level);
        else
            Engine::current().LoadSceneWithFade("gameplay");
    };
    MenuUI::offerHero = [] {
        if (ShopAllUI* shop = ShopAllUI::Instance())
            if (SaleOffUI* offer = shop->saleOffUI.get()) offer->ShowPanel(false);
    };
    // What the match asks of the shop above it.
    matchExits.hideShop = [] {
        if (ShopAllUI* shop = ShopAllUI::Instance()) shop->HideShopAll();
    };
    matchExits.offerHeroSale = [] {
        ShopAllUI* shop = ShopAllUI::Instance();
        SaleOffUI* offer = shop ? shop->saleOffUI.get() : nullptr;
        if (!offer) {
            LogInfo("the hero offer is due, but this scene has no shop window");
            return;
        }
        if (!offer->ShowPanel(true)) LogInfo("the hero offer is due, but there is nothing to offer now");
    };
    // The home screen's coin button belongs to the home shop window.
    HomeScreen::showPackShopCoinButton = [](bool shown) {
        if (HomeShopWindow* shop = HomeShopWindow::Instance()) shop->ShowCoinButton(shown);
    };
}
}  // namespace

std::vector<Template> LoadTemplates(const std::string& folder) {
    std::vector<Template> out;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (auto& e : std::filesystem::directory_iterator(Paths::Content(folder), ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    if (ec) LogError("cannot list '", Paths::Content(folder), "': ", ec.message());
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
        Template t = Template::FromFile(f.string());
        if (!t.empty()) out.push_back(std::move(t));
    }
    return out;
}

void BuildGameplayScene(Scene& scene) {
    EnsurePersistentObjects(scene);
    GameObject* gcObj = scene.CreateObject("GameplayController");
    gcObj->AddComponent<AudioSource>();
    auto* gc = gcObj->AddComponent<GameplayController>();
    gc->spawner.stickmanPrefab = Template::FromFile(Paths::Content("fighter.json"));
    // The world's gravity is part of the fighter's tuning.
    scene.System<PhysicsWorld>().SetGravity(FighterGravity(gc->spawner.stickmanPrefab));
    gc->spawner.mapPoolPrefab = LoadTemplates("maps");
    gc->spawner.weaponPoolPrefab = LoadTemplates("weapons");
    // The heroes' own weapons, kept out of the random pool.
    for (const char* name : {"sack", "lamppost", "plank", "shield", "bow"})
        gc->spawner.heroWeaponTemplates.push_back(
            Template::FromContent(std::string("weapons/hero/") + name + ".json"));
    // Found by id too (endless bots draw up to id 12), but never drawn at random.
    for (const Template& t : gc->spawner.heroWeaponTemplates)
        if (!t.empty()) gc->spawner.weaponPoolPrefab.push_back(t);
    gc->spawner.randomWeaponIds = {0, 1, 2, 3, 4, 5, 6, 7};
    // The endless continue puts the traps back when the offer opens and starts them when play goes on.
    gc->endless.onTrapsRestart = [&scene](bool startNew) {
        if (startNew)
            TrapRestart::StartNewAll(scene);
        else
            TrapRestart::RestartAll(scene);
    };
    // The fall-out kill volume under every arena.
    GameObject* kill = scene.CreateObject("InstantKill");
    kill->tag = "Damage";
    // Its top lies at -47: a fighter that falls into it has its hip below -40, so a fall ends an
    // endless run without the continue offer.
    kill->transform().localPosition = {0, -52};
    auto* zone = kill->AddComponent<BoxCollider>();
    zone->size = {400, 10};
    zone->isTrigger = true;
    kill->AddComponent<InstantKill>();
    kill->SetActive(false);
    gc->instantKillObject = kill;
    scene.CreateObject("IngameUI")->AddComponent<IngameUIController>();
    auto* controller = scene.CreateObject("Controller")->AddComponent<Controller>();
    controller->BuildControls(ui::CreateCanvas(scene, "ControlsCanvas", {1920, 1080}, -1));
    BuildMatchHud(scene);
    BuildEndlessHints(scene);
    BuildHeroHelpUI(scene);
    // The camera sits under the shake rig, which stays at the origin between shakes.
    GameObject* rig = scene.CreateObject("CameraRig");
    rig->AddComponent<CameraShake>();
    GameObject* cam = scene.CreateObject("MainCamera", rig);
    cam->transform().localPosition = {0, 12};
    cam->AddComponent<ViewCamera>()->orthographicSize = 22;
    cam->AddComponent<CameraFollow>();
    cam->AddComponent<MainCameraScript>();
    GameObject* fx = scene.CreateObject("Effects");
    fx->AddComponent<GameTimeManager>();
    fx->AddComponent<GameParticlesManager>();
}

void RegisterScenes(Engine& engine) {
    // The tutorial's overlays: its offer over Home, and over the menu its guide, which covers the
    // rest while the first tutorial waits.
    menuExtras.home = {[](GameObject* canvas) { BuildTutorialOffer(canvas); }};
    menuExtras.menu = {[](GameObject* canvas, MenuUI& menu) { BuildTutorialMenu(canvas, menu); }};
    RegisterFighterSandbox(engine);
    engine.RegisterScene("gameplay", BuildGameplayScene);
    engine.RegisterScene("AdsPreview", BuildAdsPreviewScene);
    RegisterHomeScenes(engine, EnsurePersistentObjects);
    RegisterSelectPlayerScene(engine, EnsurePersistentObjects);
    RegisterMenuUIScene(engine, EnsurePersistentObjects);
    RegisterTutorialScene(engine, EnsurePersistentObjects);
    engine.RegisterScene("ShopPreview", BuildShopPreviewScene);
    RegisterInterfacePreviews(engine, EnsurePersistentObjects);
}

namespace {
// This run's session: the menus' request to the match and what lasts until the game closes.
Session runSession;
}  // namespace

GameHooks Hooks() {
    GameHooks h;
    h.setup = [](Engine& engine, const AppOptions& o) -> std::string {
        Session::Install(&runSession);
        RegisterComponentTypes();
        RegisterScenes(engine);
        // With no ad network behind it, the banner advertises the game's own screens.
        InstallHouseAds();
        GameData::SetSystemLanguage(o.systemLanguage);
        MarkNewInstall(KeyValueStore::instance());  // a new player is offered the tutorial
        // The endless continue offer's video goes through the advertising facade.
        EndlessContinuePanel::rewardedVideo = [](const std::function<void(bool)>& done) {
            Bridge* b = Bridge::Instance();
            if (!b || !b->IsRewardedVideoAvailable()) return false;
            b->ShowRewardedVideo([done] { done(true); }, [done] { done(false); });
            return true;
        };

        // The selection the menus would have made.
        GameObject* cfgObj = engine.persistentScene().CreateObject("GameConfig");
        auto* cfg = cfgObj->AddComponent<GameConfig>();
        cfg->selectingMode = o.mode == "endless" ? 1 : o.mode == "tryfree" ? 2 : 0;
        cfg->selectingWorld = o.world;
        cfg->selectingLevel = o.level;
        if (o.hero >= -1) GameConfig::SetUsingHero(o.hero);
        if (o.autopilot && !o.autoplay && !o.start) {
            const int difficulty = o.autoplayDifficulty;
            engine.onSceneLoaded = [difficulty](Scene& s) {
                if (s.name() != "gameplay") return;
                if (auto* gc = s.FindObjectOfType<GameplayController>(true))
                    gc->onPlayerSpawned = [difficulty](Stickman* p) { GiveAutoplayBrain(p, difficulty); };
            };
        }
        if (o.soak > 0) engine.RegisterScene(kSoakScene, [](Scene&) {});
        if (o.start || o.autoplay || o.soak > 0) {
            const bool autoplay = o.autoplay || o.soak > 0;
            const int difficulty = o.autoplayDifficulty;
            engine.onSceneLoaded = [autoplay, difficulty](Scene& s) {
                if (autoplay && s.name() == "gameplay") InstallAutoplay(s, difficulty);
                // Presses the start button once the match has been built.
                struct StartPress : Component {
                    void Start() override {
                        if (auto* gc = GameplayController::Instance()) gc->StartGame();
                        Destroy(this);
                    }
                };
                if (s.name() == "gameplay") s.CreateObject("StartPress")->AddComponent<StartPress>();
            };
        }
        // A player at a window starts at the home screen; runs that ask for a match get one.
        if (o.soak > 0) return kSoakScene;
        return o.headless || o.start || o.autoplay ? "gameplay" : "Home";
    };
    h.result = [](Engine& engine, const AppOptions& o) { return AutoplayResult(engine, o); };
    h.checkOptions = [](const AppOptions& o) {
        bool readable = false;
        std::vector<int> levels = ContentLevelCounts(&readable);
        return CheckLevelOptions(o, levels, readable);
    };
    h.failure = [](Engine&) -> std::string {
        GameplayController* gc = GameplayController::Instance();
        if (!gc || gc->buildFailure.empty()) return "";
        return "the match cannot be built: " + gc->buildFailure;
    };
    h.soak = [](Engine& engine, const AppOptions& o) { return RunSoak(engine, o); };
    h.onExit = [](Engine&) {
        nlohmann::json list = nlohmann::json::array();
        if (auto* gc = GameplayController::Instance())
            for (auto& p : gc->players)
                if (Stickman* s = p.get(); s && s->hip) {
                    Vec2 hp = s->hip->transform().position();
                    list.push_back({{"name", s->gameObject()->name},
                                    {"x", hp.x},
                                    {"y", hp.y},
                                    {"health", s->currentHealth}});
                }
        trace::Emit("final", {{"players", list}});
    };
    h.onFocusLost = [](Engine&) {
        if (auto* gc = GameplayController::Instance(); gc && gc->State() == GameplayState::PLAYING)
            gc->PauseGame();
    };
    h.checkContent = [](const std::string& dir) {
        RegisterComponentTypes();
        auto known = [](const std::string& type) { return ComponentRegistry::instance().Has(type); };
        return RunContentCheck(dir, std::cout, lang::CheckPacks(dir), known, lang::kCount);
    };
    return h;
}

}  // namespace rb::game
