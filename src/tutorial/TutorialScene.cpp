/*
 * Builds the tutorial scene in code: the match, a walled arena with trigger zones, the touch
 * controls, the camera, the effects and the screens before, during and after the lessons. The
 * builders mostly create objects and store references to them in TutorialController, and the
 * buttons call back into that controller. The order matters: the zones register with the
 * controller, so it is created before the arena, and the screens pick up the joysticks, so the
 * controls are built before them. RegisterTutorialScene ties all this to the scene name
 * "tutorial".
 */
#include "tutorial/TutorialScene.h"

#include "fighter/SandboxScene.h"
#include "fighter/Stickman.h"
#include "fx/CameraShake.h"
#include "fx/Effects.h"
#include "levels/MapPrefab.h"
#include "match/Camera.h"
#include "match/Controller.h"
#include "match/IngameUIController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Paths.h"
#include "platform/core/Template.h"
#include "platform/physics/Physics.h"
#include "platform/render/Sprite.h"
#include "platform/render/View.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiWindow.h"
#include "progress/Localization.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialHud.h"

namespace rb {

using namespace ui;
namespace arena = tutorial_arena;

namespace {
constexpr Color kGoldText{1.0f, 0.83f, 0.30f, 1};
constexpr Color kZoneColor{1.0f, 0.84f, 0.25f, 0.28f};
constexpr Color kZoneEdge{1.0f, 0.9f, 0.45f, 0.9f};

// The collider and the picture get the same size, so what is seen is what is stood on. The centre
// is relative to the parent.
GameObject* Block(GameObject* parent, const char* name, Vec2 center, Vec2 size, Color color) {
    GameObject* g = parent->scene()->CreateObject(name, parent);
    g->tag = "Ground";
    g->layer = Layers::Ground;
    g->transform().localPosition = center;
    auto* c = g->AddComponent<BoxCollider>();
    c->size = size;
    c->friction = 0.9f;
    auto* art = g->AddComponent<SpriteRenderer>();
    art->shape = SpriteRenderer::Shape::Box;
    art->size = size;
    art->color = color;
    art->outline = Color(0.2f, 0.24f, 0.33f, 1);
    return g;
}

// The object gets no component: its name and its position are all it carries.
void Marker(GameObject* parent, const char* name, Vec2 at) {
    parent->scene()->CreateObject(name, parent)->transform().localPosition = at;
}

// A trigger box; its glow shows while it is the checkpoint awaited.
TutorialCheckpoint* Zone(GameObject* parent, TutorialController* tc, const char* name, int stage,
                         int checkpoint, Vec2 lo, Vec2 hi, bool glow) {
    // The corners become a centre and a size: lo (10, 0) and hi (16, 12) give centre (13, 6) and
    // size (6, 12). Passing them in the wrong order would make the size negative.
    GameObject* z = parent->scene()->CreateObject(name, parent);
    z->transform().localPosition = (lo + hi) * 0.5f;
    auto* box = z->AddComponent<BoxCollider>();
    box->size = hi - lo;
    box->isTrigger = true;
    auto* cp = z->AddComponent<TutorialCheckpoint>();
    cp->tController = tc;
    cp->stage = stage;
    cp->checkpoint = checkpoint;
    if (glow) {
        // The glow is a child object, so it can be hidden while the trigger on the parent stays
        // active.
        GameObject* m = parent->scene()->CreateObject("Glow", z);
        auto* s = m->AddComponent<SpriteRenderer>();
        s->shape = SpriteRenderer::Shape::Box;
        s->size = hi - lo;
        s->color = kZoneColor;
        s->outline = kZoneEdge;
        s->sortingOrder = -5;
        // A star over the goal.
        GameObject* star = parent->scene()->CreateObject("Star", m);
        // The offset counts from the zone's middle: a zone 12 high puts the star at 6 + 1.4 = 7.4.
        // With a height of 1.6 its lower edge is at 6.6, clear of the zone. As a child of the glow
        // it hides with it.
        star->transform().localPosition = {0, (hi.y - lo.y) * 0.5f + 1.4f};
        auto* ss = star->AddComponent<SpriteRenderer>();
        ss->shape = SpriteRenderer::Shape::Marker;
        ss->size = {1.6f, 1.6f};
        ss->color = Color(1, 0.85f, 0.2f, 1);
        cp->marker = m;
        m->SetActive(false);
    }
    // Zones enter the list in the order of the calls. Without a controller the zone is still
    // built, but is not registered.
    if (tc) tc->checkpoints.push_back(cp);
    return cp;
}

LabelStyle Caption(float size, Color c = theme::Text) {
    LabelStyle s = LabelStyle::Hud(size);
    s.color = c;
    return s;
}

// A hint: a bobbing arrow pointing along dir, with a caption under it.
UiRect* ArrowHint(Parent parent, const char* name, Anchor a, Vec2 at, float angle, Vec2 bob,
                  Ref<UiLabel>* caption) {
    UiRect* g = AddRect(parent, name, a, at, {420, 260});
    // Only this inner holder bobs, so the caption below it stays still and readable.
    UiRect* holder = AddRect(g, "Bob", Anchor::Top, {0, 0}, {170, 170});
    UiImage* shadow =
        AddIcon(holder, "Shadow", Anchor::Center, {6, -8}, {170, 170}, Icon::Arrow, theme::Shadow);
    UiImage* arrow = AddIcon(holder, "Arrow", Anchor::Center, {}, {170, 170}, Icon::Arrow, kGoldText);
    // Each icon turns around itself and the shadow's offset of (6, -8) is not turned, so the
    // shadow falls the same way for each direction of the arrow.
    for (UiImage* i : {shadow, arrow}) i->gameObject()->transform().localRotation = angle;
    UiMoveTween* t = AddMoveTween(holder, {0, 0}, bob, 0.55f, Ease::Kind::InOutQuad);
    t->loop = true;
    t->pingPong = true;
    t->playOnStart = true;
    // A null caption leaves the chip out. Otherwise the label is handed back with no text, for its
    // owner to fill.
    if (caption) {
        UiImage* chip = AddImage(g, "Chip", Anchor::Bottom, {0, 0}, {420, 70},
                                 ImageStyle::Chip(Color(0.08f, 0.10f, 0.22f, 0.7f)));
        *caption = AddLabel(chip, "Text", Anchor::Stretch, {}, {-24, 0}, "", Caption(36));
    }
    return g;
}

// A pulsing pointer beside a booster button (pointing left at it).
UiRect* BoosterPointer(Parent parent, const char* name, Vec2 at) {
    UiRect* g = AddRect(parent, name, Anchor::Left, at, {130, 130});
    UiImage* arrow = AddIcon(g, "Arrow", Anchor::Center, {}, {120, 120}, Icon::Arrow, kGoldText);
    arrow->gameObject()->transform().localRotation = kPi;
    // The group itself moves here, so the tween needs full positions and not offsets: from x 230
    // it swings to 270 and back.
    UiMoveTween* t = AddMoveTween(g, {at.x, at.y}, {at.x + 40, at.y}, 0.45f, Ease::Kind::InOutQuad);
    t->loop = true;
    t->pingPong = true;
    t->playOnStart = true;
    g->gameObject()->SetActive(false);
    return g;
}

UiButton* BoosterButton(Parent parent, TutorialController* tc, int index, const char* name, Vec2 at,
                        Icon icon, Color color, Ref<UiLabel>& count) {
    ButtonStyle st = ButtonStyle::Round(icon, color);
    st.iconSize = 90;
    UiButton* b = AddButton(parent, name, Anchor::Left, at, {160, 160}, "", st);
    static const char* traceNames[] = {"booster.heal", "booster.shield", "booster.buff", "booster.weapon"};
    // The index picks the trace name and is also what the click passes to UseTutorialBooster. It
    // must lie in 0 to 3, and this table must keep the order heal, shield, buff, weapon.
    b->traceName = traceNames[index];
    Ref<TutorialController> ref = tc;
    b->onClick.Add([ref, index] {
        if (TutorialController* t = ref.get()) t->UseTutorialBooster(index);
    });
    UiRect* badge = AddRect(b, "Count", Anchor::BottomRight, {4, -4}, {76, 52});
    AddImage(badge, "Plate", Anchor::Stretch, {}, {},
             {.color = theme::Red, .cornerRadius = 26, .outlineColor = Color::White(), .outlineWidth = 4});
    // The label goes back through the reference, so that "x0" can be replaced by the real count.
    count = AddLabel(badge, "Text", Anchor::Stretch, {}, {}, "x0", Caption(30));
    // A soft ring that breathes while the button waits to be pressed.
    UiImage* ring = AddImage(b, "Ring", Anchor::Center, {}, {200, 200},
                             {.color = Color::Clear(),
                              .shape = UiImage::Shape::Circle,
                              .outlineColor = kGoldText,
                              .outlineWidth = 8,
                              .raycastTarget = false});
    // The ring stays outside the button, which is 160 wide: it runs from 200 * 0.9 = 180 to 200 *
    // 1.12 = 224. It takes no presses, so the larger circle does not widen the area that can be
    // pressed.
    UiScaleTween* breathe = AddScaleTween(ring, {0.9f, 0.9f}, {1.12f, 1.12f}, 0.6f, Ease::Kind::InOutQuad);
    breathe->loop = true;
    breathe->pingPong = true;
    breathe->playOnStart = true;
    b->gameObject()->SetActive(false);
    return b;
}

UiImage* Card(Parent parent, const char* name, Vec2 size, Color ribbon, Ref<UiLabel>* title) {
    UiImage* card = AddImage(parent, name, Anchor::Center, {0, -20}, size, ImageStyle::Card());
    ImageStyle rs = ImageStyle::Chip(ribbon);
    rs.cornerRadius = 34;
    rs.bevel = 8;
    rs.gloss = 0.6f;
    rs.shadowColor = theme::Shadow;
    // The ribbon follows the card's width: 1040 gives 748.8. It is anchored to the top and raised
    // by 50, so it stands over the card's edge.
    UiImage* rib = AddImage(card, "Ribbon", Anchor::Top, {0, 50}, {size.x * 0.72f, 130}, rs);
    if (title) *title = AddLabel(rib, "Title", Anchor::Stretch, {}, {-40, 0}, "", LabelStyle::Title(70));
    return card;
}

// The controller's references are filled without a check, so tc must not be null; ctl may be.
// Labels and buttons created with an empty text are stored in tc, which is where their words have
// to come from.
void BuildScreens(Scene& scene, TutorialController* tc, Controller* ctl) {
    GameObject* canvas = CreateCanvas(scene, "TutorialCanvas", {1920, 1080}, 1);
    auto* hud = canvas->AddComponent<TutorialHud>();
    Ref<TutorialController> ref = tc;

    // ---- before ----
    UiRect* pre = AddStretch(canvas, "PreTut");
    tc->preTut = pre->gameObject();
    // The tutorial has no pause: back leaves it for the menu, from its cards as from the arena.
    auto toMenu = [ref] {
        if (TutorialController* t = ref.get()) t->ToMenu();
    };
    canvas->AddComponent<UiScreen>()->onBack = toMenu;
    auto* preWindow = pre->gameObject()->AddComponent<UiWindow>();
    preWindow->name = "tutorial.card";
    preWindow->onBack.Add(toMenu);
    AddImage(pre, "Dim", Anchor::Stretch, {}, {}, ImageStyle::Dim());
    UiImage* preCard = Card(pre, "Card", {1040, 680}, theme::Blue, &tc->lbtitle1);
    // What is coming: moving, punching and the four boosters.
    UiRect* row = AddRect(preCard, "Lessons", Anchor::Center, {0, 100}, {760, 140});
    const Icon icons[] = {Icon::Arrow, Icon::Sword, Icon::Heart, Icon::Shield, Icon::Lightning, Icon::Sword};
    const Color colors[] = {theme::Gold, theme::Red, theme::Green, theme::Blue, theme::Orange, theme::Purple};
    // Six discs 112 wide at steps of 128 end at 5 * 128 + 112 = 752, inside the row's 760. Both
    // arrays above need one entry per disc.
    for (int i = 0; i < 6; ++i) {
        AddImage(row, "Lesson", Anchor::Left, {i * 128.0f, 0}, {112, 112},
                 {.color = colors[i],
                  .shape = UiImage::Shape::Circle,
                  .icon = icons[i],
                  .bevel = 6,
                  .gloss = 0.8f,
                  .raycastTarget = false});
    }
    LabelStyle body = Caption(46);
    body.wrap = true;
    tc->lbtut1 = AddLabel(preCard, "Mission", Anchor::Center, {0, -50}, {900, 130}, "", body);
    UiButton* start =
        AddButton(preCard, "Start", Anchor::Bottom, {0, 50}, {440, 130}, "", ButtonStyle::Primary());
    tc->lbstart = start->label;
    start->traceName = "tutorial.start";
    start->onClick.Add([ref] {
        if (TutorialController* t = ref.get()) t->StartTutorial();
    });
    UiScaleTween* startPulse = AddScaleTween(start, {1, 1}, {1.06f, 1.06f}, 0.7f, Ease::Kind::InOutQuad);
    startPulse->loop = true;
    startPulse->pingPong = true;
    startPulse->playOnStart = true;

    // ---- during ----
    UiRect* play = AddStretch(canvas, "PlayingTut");
    tc->playingTut = play->gameObject();
    AddIcon(play, "Heart", Anchor::TopLeft, {28, -26}, {64, 64}, Icon::Heart, theme::Red);
    // TutorialHud fills this bar each frame; until it is assigned, its Update returns early.
    hud->health =
        AddFillBar(play, "PlayerHealth", Anchor::TopLeft, {96, -36}, {500, 44}, FillBarStyle::Health());
    // The top centre is the banner's: the instruction sits under it.
    UiImage* plate = AddImage(play, "Instruction", Anchor::Top, {0, -130}, {1040, 130},
                              ImageStyle::Chip(Color(0.08f, 0.10f, 0.22f, 0.72f)));
    tc->lbStage = AddLabel(plate, "Text", Anchor::Stretch, {}, {-40, 0}, "", Caption(62, kGoldText));
    // The plate shrinks from 1.25 to its own size, and OutBack takes it slightly below 1 before it
    // settles. The tween is kept in tc so that it can be replayed.
    tc->twner = AddScaleTween(plate, {1.25f, 1.25f}, {1, 1}, 0.45f, Ease::Kind::OutBack);
    UiButton* leave = AddButton(play, "Leave", Anchor::TopRight, {-36, -24}, {130, 130}, "",
                                ButtonStyle::Round(Icon::House, theme::PanelLight));
    leave->traceName = "tutorial.leave";
    leave->onClick.Add([ref] {
        if (TutorialController* t = ref.get()) t->ToMenu();
    });
    UiLabel* fin = AddLabel(play, "Final", Anchor::Center, {0, 120}, {1200, 160}, "", LabelStyle::Title(110));
    tc->lbfinal = fin;
    tc->finalPulse = AddScaleTween(fin, {0.3f, 0.3f}, {1, 1}, 0.6f, Ease::Kind::OutBack);

    // Stage 0: the movement hints over the left stick.
    UiRect* s1 = AddStretch(play, "Stage1");
    tc->stage1 = s1->gameObject();
    const Vec2 stick{380, 310};  // the left stick's centre, from the bottom left
    // The angle and the bob have to agree: 0 with (40, 0) points and moves right, and the three
    // hints below use half a turn for left and a quarter turn either way for up and down.
    tc->groupMoveRight = ArrowHint(s1, "MoveRight", Anchor::BottomLeft, {stick.x + 60, stick.y + 230}, 0,
                                   {40, 0}, &tc->lbswright)
                             ->gameObject();
    // This hint covers x from 380 - 380 = 0 to 420 and the right one starts at 440, so both can be
    // shown side by side.
    tc->groupMoveLeft = ArrowHint(s1, "MoveLeft", Anchor::BottomLeft, {stick.x - 380, stick.y + 230}, kPi,
                                  {-40, 0}, &tc->lbswleft)
                            ->gameObject();
    // Starting at 380 - 210 = 170 with a width of 420 centres the hint on the stick's x of 380.
    // The crouch hint takes the same place, so the two would overlap if shown together.
    tc->groupJump = ArrowHint(s1, "Jump", Anchor::BottomLeft, {stick.x - 210, stick.y + 250}, kPi / 2,
                              {0, 40}, &tc->lbswup)
                        ->gameObject();
    tc->groupCrounch = ArrowHint(s1, "Crouch", Anchor::BottomLeft, {stick.x - 210, stick.y + 250}, -kPi / 2,
                                 {0, -40}, &tc->lbswdown)
                           ->gameObject();

    // Stages 1 and 2: the right stick and the boosters.
    UiRect* s2 = AddStretch(play, "Stage2");
    tc->stage2 = s2->gameObject();
    // Over the aim stick (its centre 1360, 220 from the bottom left).
    tc->rightstick =
        ArrowHint(s2, "RightStick", Anchor::BottomRight, {-350, 400}, -kPi / 2, {0, -40}, &tc->lbright)
            ->gameObject();
    // The hint's right edge is at 1920 - 350 = 1570 and its left edge at 1150, so its middle falls
    // on 1360. It starts hidden.
    tc->rightstick->SetActive(false);
    // The four boosters share one place on the screen and are all created hidden; showing two at
    // once would stack them. The indices 0 to 3 must match the table in BoosterButton.
    tc->healb =
        BoosterButton(s2, tc, 0, "Heal", {40, 230}, Icon::Heart, theme::Green, tc->healBooster)->gameObject();
    tc->shieldb = BoosterButton(s2, tc, 1, "Shield", {40, 230}, Icon::Shield, theme::Blue, tc->shieldBooster)
                      ->gameObject();
    tc->buffb = BoosterButton(s2, tc, 2, "Buff", {40, 230}, Icon::Lightning, theme::Orange, tc->killBooster)
                    ->gameObject();
    tc->weaponb = BoosterButton(s2, tc, 3, "Weapon", {40, 230}, Icon::Sword, theme::Purple, tc->weaponBooster)
                      ->gameObject();
    // The buttons end at 40 + 160 = 200, so a pointer at 230 keeps a gap of 30 even at the near
    // end of its swing.
    tc->healIcon = BoosterPointer(s2, "HealPointer", {230, 230})->gameObject();
    tc->shieldIcon = BoosterPointer(s2, "ShieldPointer", {230, 230})->gameObject();
    tc->killIcon = BoosterPointer(s2, "BuffPointer", {230, 230})->gameObject();
    tc->weaponIcon = BoosterPointer(s2, "WeaponPointer", {230, 230})->gameObject();
    UiRect* s3 = AddStretch(play, "Stage3");
    tc->stage3 = s3->gameObject();

    // ---- after ----
    UiRect* post = AddStretch(canvas, "PostTut");
    tc->postTut = post->gameObject();
    auto* postWindow = post->gameObject()->AddComponent<UiWindow>();
    postWindow->name = "tutorial.done";
    postWindow->onBack.Add(toMenu);
    AddImage(post, "Dim", Anchor::Stretch, {}, {}, ImageStyle::Dim());
    UiImage* postCard = Card(post, "Card", {1000, 780}, theme::Green, &tc->lbtitle2);
    AddImage(postCard, "Badge", Anchor::Center, {0, 170}, {150, 150},
             {.color = theme::Green,
              .shape = UiImage::Shape::Circle,
              .icon = Icon::Check,
              .outlineColor = Color::White(),
              .outlineWidth = 6,
              .bevel = 6,
              .gloss = 0.8f});
    AddLabel(postCard, "Done", Anchor::Center, {0, 45}, {860, 90}, "[b]" + Text("tutcompleted"),
             Caption(60, kGoldText));
    tc->lbtut2 =
        AddLabel(postCard, "Mission", Anchor::Center, {0, -80}, {860, 70}, "", Caption(38, theme::Muted));
    UiRect* reward = AddRect(postCard, "Reward", Anchor::Center, {0, -140}, {360, 80});
    AddImage(reward, "Chip", Anchor::Stretch, {}, {}, ImageStyle::Chip(Color(0.08f, 0.10f, 0.22f, 0.85f)));
    AddIcon(reward, "Coin", Anchor::Left, {20, 0}, {60, 60}, Icon::Coin, theme::Gold);
    // The amount is read once while the screen is built; a later change of the field would not
    // reach the label.
    AddLabel(reward, "Amount", Anchor::Stretch, {40, 0}, {-90, 0},
             "[b]+" + std::to_string(tc->firstTimeReward), Caption(50, kGoldText));
    // The chip, the coin and the amount hang under one object, so the reward can be shown or
    // hidden as a whole.
    tc->rewardGroup = reward->gameObject();
    // The end of the tutorial shows one of the two (a first run goes on, a replay goes to the
    // menu); the row centres whichever is shown, and keeps both apart when both are.
    UiGrid* buttons =
        AddGrid(postCard, "Buttons", Anchor::Bottom, {0, 50}, {960, 130}, {440, 130}, {40, 0}, 2);
    // Both buttons fit the row: 440 + 40 + 440 = 920 of 960.
    UiButton* cont =
        AddButton(buttons, "Continue", Anchor::Center, {}, {440, 130}, "", ButtonStyle::Primary());
    tc->lbcontinue = cont->label;
    cont->traceName = "tutorial.continue";
    cont->onClick.Add([ref] {
        if (TutorialController* t = ref.get()) t->Continue();
    });
    tc->continuebutton = cont->gameObject();
    ButtonStyle menuStyle = ButtonStyle::Secondary();
    menuStyle.icon = Icon::House;
    UiButton* menu = AddButton(buttons, "ToMenu", Anchor::Center, {}, {440, 130}, "", menuStyle);
    menu->onClick.Add([ref] {
        if (TutorialController* t = ref.get()) t->ToMenu();
    });
    menu->traceName = "tutorial.menu";
    tc->tomenubutton = menu->gameObject();
    // Of the three screens only the opening card stays active. Hiding a parent leaves the
    // children's own states as set above, so the hints hidden one by one stay hidden when the play
    // screen is shown.
    post->gameObject()->SetActive(false);
    play->gameObject()->SetActive(false);

    // The controls: the match's own, kept in the tutorial's layout.
    if (ctl) {
        // Each control may be absent from the layout; the controller then receives null for it.
        tc->leftJoystick = ctl->movementJoystick ? ctl->movementJoystick->gameObject() : nullptr;
        tc->rightJoyStick = ctl->attackJoystick ? ctl->attackJoystick->gameObject() : nullptr;
        tc->touchAttackObject = ctl->touchAttackPad ? ctl->touchAttackPad->gameObject() : nullptr;
    }
}
}  // namespace

// The controller may be null: the ground, the markers and the zones are still built, but nothing
// is registered with it.
GameObject* BuildTutorialArena(Scene& scene, TutorialController* tc) {
    GameObject* root = scene.CreateObject("MapTutorial");
    auto* piece = root->AddComponent<MapPrefab>();
    piece->Configure({{"prefabID", -1}, {"slide", false}});
    const Color stone(0.36f, 0.42f, 0.55f, 1);
    // The top of the floor lies at -2 + 4 / 2 = 0, the height from which the side zones start. It
    // reaches from x -40 to 40, where the inner faces of the walls stand (41 - 1 = 40).
    Block(root, "ground_floor", {0, -2}, {80, 4}, stone);
    Block(root, "wall_left", {-41, 12}, {2, 32}, stone);
    Block(root, "wall_right", {41, 12}, {2, 32}, stone);
    Marker(root, "player0", {arena::kPlayerX, 2});
    Marker(root, "bot0", {arena::kBotX, 2});
    GameObject* limit = scene.CreateObject("Limit", root);
    // Centred at y 15 with a height of 40, the limit runs from y -5 to 35, so it takes in the
    // floor's underside at -4 and the walls' top at 28.
    limit->transform().localPosition = {0, 15};
    limit->AddComponent<MapLimit>()->size = {80, 40};
    // Half the width, because the zones are given by their corners on either side of a centre.
    const float w = arena::kZoneWidth * 0.5f;
    Zone(root, tc, "ZoneRight", 0, 0, {arena::kRightZoneX - w, 0}, {arena::kRightZoneX + w, 12}, true);
    Zone(root, tc, "ZoneLeft", 0, 1, {arena::kLeftZoneX - w, 0}, {arena::kLeftZoneX + w, 12}, true);
    // The jump zone spans nearly the whole arena, ending one unit short of each wall, so it can be
    // reached from anywhere by height alone. It gets no glow and therefore no marker.
    Zone(root, tc, "ZoneJump", 0, 2, {-39, arena::kJumpZoneBottom}, {39, arena::kJumpZoneTop}, false);
    if (tc) tc->tutorialPiece = piece;
    return root;
}

void BuildTutorialScene(Scene& scene, const std::function<void(Scene&)>& prepare) {
    // The hook runs before the scene's own objects are made, so what it sets up is already there
    // when the components below are added. An empty function is allowed.
    if (prepare) prepare(scene);
    GameObject* tcObj = scene.CreateObject("TutorialController");
    tcObj->AddComponent<AudioSource>();
    auto* match = tcObj->AddComponent<GameplayController>();
    auto* tc = tcObj->AddComponent<TutorialController>();
    match->spawner.stickmanPrefab = Template::FromFile(Paths::Content("fighter.json"));
    // The gravity is worked out from the fighter's template, so the template has to be loaded
    // first.
    scene.System<PhysicsWorld>().SetGravity(FighterGravity(match->spawner.stickmanPrefab));
    // The weapon booster's pool: the ordinary weapons by id.
    for (int id = 0; id < 8; ++id) {
        // An id whose template comes back empty is left out, so the pool may hold fewer than eight
        // entries and a position in it need not equal the weapon's id.
        Template t = Template::FromContent("weapons/weapon" + std::to_string(id) + ".json");
        if (!t.empty()) match->spawner.weaponPoolPrefab.push_back(std::move(t));
    }
    match->spawner.randomWeaponIds = {0, 1, 2, 3, 4, 5, 6, 7};
    match->spawner.enableAI = false;
    // The zones store tc and join its list here, so the controller has to exist by now.
    BuildTutorialArena(scene, tc);
    auto* controller = scene.CreateObject("Controller")->AddComponent<Controller>();
    // The joysticks must exist before BuildScreens runs, because it copies their objects into the
    // controller.
    controller->BuildControls(CreateCanvas(scene, "ControlsCanvas", {1920, 1080}, -1));
    BuildScreens(scene, tc, controller);
    GameObject* rig = scene.CreateObject("CameraRig");
    // The shake sits on the rig and the follow script on the camera below it, so each has a
    // transform of its own and their movements can add up.
    rig->AddComponent<CameraShake>();
    GameObject* cam = scene.CreateObject("MainCamera", rig);
    cam->transform().localPosition = {0, 10};
    cam->AddComponent<ViewCamera>()->orthographicSize = 16;
    cam->AddComponent<CameraFollow>();
    cam->AddComponent<MainCameraScript>();
    GameObject* fx = scene.CreateObject("Effects");
    fx->AddComponent<GameTimeManager>();
    fx->AddComponent<GameParticlesManager>();
}

void RegisterTutorialScene(Engine& engine, const std::function<void(Scene&)>& prepare) {
    // The function is captured by value: the scene is built long after this call returns, when a
    // captured reference could point to nothing.
    engine.RegisterScene("tutorial", [prepare](Scene& s) { BuildTutorialScene(s, prepare); });
}

}  // namespace rb
