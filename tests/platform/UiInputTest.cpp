/*
 * Drives the platform UI with scripted pointers and checks who catches each one, what clicks, and
 * how buttons, sliders, scroll snaps and joysticks answer. A test builds its elements on one
 * canvas, runs a layout so that screen rects exist, then sends down, move and up calls with a
 * pointer id and a pixel position. The returned PointerResult tells whether the UI kept the event
 * or left it to the game, and callbacks write into fixture members that the test reads back. What
 * happens over time, such as easing, scrolling and letting go of hidden buttons, needs engine
 * frames between the calls. The last test sends the same gestures in as SDL events.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiSdlInput.h"

using namespace rb;
using ui::PointerResult;

namespace {

// Holds one engine and one canvas per test. The canvas is laid out at 1920 x 1080 with y growing
// downward in screen positions, while element offsets count y upward.
class UiInput : public ::testing::Test {
  protected:
    int clicksA = 0, clicksB = 0;  // written by callbacks, so declared before the engine
    std::vector<float> sliderValues;
    std::vector<int> centres;
    Engine engine;
    // Initialised from engine, and canvas from canvasObject, so these three must keep their order
    // of declaration.
    GameObject* canvasObject = ui::CreateCanvas(engine.scene(), "UI");
    UiCanvas* canvas = canvasObject->GetComponent<UiCanvas>();

    void SetUp() override { canvas->SetScreenSize(1920, 1080); }  // one canvas unit = one pixel
    // A 300 x 120 button around the given offset from its parent's centre; with no parent it goes
    // on the canvas. The callback keeps the counter's address, so the counter must outlive the
    // button.
    UiButton* Button(const char* name, Vec2 offset, int* counter, ui::Parent parent = nullptr) {
        UiButton* b = ui::AddButton(parent.object ? parent : ui::Parent(canvasObject), name,
                                    ui::Anchor::Center, offset, {300, 120}, name);
        b->onClick.Add([counter] { ++*counter; });
        return b;
    }
    // Reads the rect the last layout left, so a test calls UpdateLayout after adding or moving
    // elements and before asking for a centre.
    static Vec2 Centre(Component* c) { return c->GetComponent<UiRect>()->screenRect().center(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1 / 60.f);
    }
    PointerResult Down(int id, Vec2 p) { return ui::PointerDown(id, p.x, p.y); }
    PointerResult Move(int id, Vec2 p) { return ui::PointerMove(id, p.x, p.y); }
    PointerResult Up(int id, Vec2 p) { return ui::PointerUp(id, p.x, p.y); }
    // Both halves come without a frame between them, so a click must not depend on the engine
    // ticking.
    void Tap(int id, Vec2 p) {
        Down(id, p);
        Up(id, p);
    }
};

}  // namespace

TEST_F(UiInput, AClickAtTheCentreFiresOnceAndOneBesideItDoesNot) {
    UiButton* a = Button("A", {0, 0}, &clicksA);
    canvas->UpdateLayout();
    Vec2 c = Centre(a);  // the button spans 810..1110 x 480..600
    EXPECT_EQ(Down(1, c), PointerResult::Consumed);
    EXPECT_EQ(clicksA, 0) << "a click is a release";
    EXPECT_EQ(Up(1, c), PointerResult::Consumed);
    EXPECT_EQ(clicksA, 1);
    // Half the button is 150 x 60, so 152 and 62 lie two pixels outside each edge. Both down and
    // up must be left to the game there.
    for (Vec2 beside : {c + Vec2{152, 0}, c - Vec2{152, 0}, c + Vec2{0, 62}, c - Vec2{0, 62}}) {
        EXPECT_EQ(Down(2, beside), PointerResult::Ignored);
        EXPECT_EQ(Up(2, beside), PointerResult::Ignored);
    }
    EXPECT_EQ(clicksA, 1);
}

TEST_F(UiInput, APressReleasedElsewhereDoesNotClickButComingBackDoes) {
    UiButton* a = Button("A", {0, 0}, &clicksA);
    canvas->UpdateLayout();
    Vec2 c = Centre(a);
    Down(1, c);
    // 400 to the right is far beyond the half width of 150, yet the move still counts as the
    // button's, because ownership is settled at the press.
    EXPECT_EQ(Move(1, c + Vec2{400, 0}), PointerResult::Consumed) << "the button keeps the pointer it caught";
    EXPECT_EQ(Up(1, c + Vec2{400, 0}), PointerResult::Consumed);
    EXPECT_EQ(clicksA, 0);
    Down(1, c);
    Move(1, c + Vec2{400, 0});
    // Back within the button before the release, 10 pixels from its centre: what counts for a
    // click is where the pointer is at the up, not where it has been.
    Move(1, c + Vec2{10, 0});
    Up(1, c + Vec2{10, 0});
    EXPECT_EQ(clicksA, 1);
}

TEST_F(UiInput, TwoPointersOnTwoButtonsAreTrackedApart) {
    // The centres land at x = 560 and 1360, so the two buttons span 410..710 and 1210..1510 and no
    // position belongs to both.
    UiButton* a = Button("A", {-400, 0}, &clicksA);
    UiButton* b = Button("B", {400, 0}, &clicksB);
    canvas->UpdateLayout();
    Down(1, Centre(a));
    Down(2, Centre(b));
    EXPECT_TRUE(a->pressed());
    EXPECT_TRUE(b->pressed());
    Up(2, Centre(b));
    EXPECT_EQ(clicksB, 1);
    EXPECT_EQ(clicksA, 0);
    EXPECT_TRUE(a->pressed()) << "letting go of B does not let go of A";
    // Pointer 1 wanders over B on its way: it still belongs to A, and B does not click.
    Move(1, Centre(b));
    Up(1, Centre(b));
    EXPECT_EQ(clicksA, 0);
    EXPECT_EQ(clicksB, 1);
    EXPECT_FALSE(a->pressed());
}

TEST_F(UiInput, ConsumedTellsTheAppWhichTouchesAreItsOwn) {
    ui::AddImage(canvasObject, "Panel", ui::Anchor::Left, {0, 0}, {400, 400}, {.color = ui::theme::Panel});
    ui::AddLabel(canvasObject, "Caption", ui::Anchor::Right, {0, 0}, {400, 400}, "text");
    canvas->UpdateLayout();
    // The panel spans x 0..400 and y 340..740, so this is its centre. It has no click handler of
    // its own, yet the game must not see the touch.
    EXPECT_EQ(Down(1, {200, 540}), PointerResult::Consumed) << "a panel catches touches";
    EXPECT_EQ(Up(1, {200, 540}), PointerResult::Consumed);
    // The middle of the caption, which spans 1520..1920. An ignored press stays ignored for its
    // move and its release as well.
    EXPECT_EQ(Down(2, {1720, 540}), PointerResult::Ignored) << "labels let touches through";
    EXPECT_EQ(Move(2, {1700, 540}), PointerResult::Ignored) << "the joysticks may take this touch";
    EXPECT_EQ(Up(2, {1700, 540}), PointerResult::Ignored);
    EXPECT_EQ(Down(3, {960, 100}), PointerResult::Ignored);
}

TEST_F(UiInput, HiddenAndCoveredButtonsGetNothing) {
    // Both buttons share one rect, so the centre of either is a point on both and sibling order
    // alone decides.
    UiButton* under = Button("Under", {0, 0}, &clicksA);
    UiButton* over = Button("Over", {0, 0}, &clicksB);
    canvas->UpdateLayout();
    Tap(1, Centre(under));
    EXPECT_EQ(clicksB, 1) << "the later sibling is on top";
    EXPECT_EQ(clicksA, 0);
    over->gameObject()->SetActive(false);
    Tap(1, Centre(under));
    EXPECT_EQ(clicksA, 1);
    under->gameObject()->SetActive(false);
    EXPECT_EQ(Down(1, Centre(under)), PointerResult::Ignored);
    Up(1, Centre(under));
    EXPECT_EQ(clicksA, 1);
}

TEST_F(UiInput, NotInteractableButtonsCatchButNeverClick) {
    UiRect* group = ui::AddStretch(canvasObject, "Group");
    UiButton* a = Button("A", {-400, 0}, &clicksA, group);
    UiButton* b = Button("B", {400, 0}, &clicksB);
    canvas->UpdateLayout();
    b->interactable = false;
    // A disabled button still consumes the press, so the touch does not fall through to whatever
    // lies beneath or to the game.
    EXPECT_EQ(Down(1, Centre(b)), PointerResult::Consumed);
    Up(1, Centre(b));
    EXPECT_EQ(clicksB, 0);
    // The flag is checked in Click itself too, so calling it from code does not get round a
    // disabled button.
    b->Click();
    EXPECT_EQ(clicksB, 0);
    // The flag of an ancestor rect counts for the buttons inside it; a's own interactable stays
    // true throughout.
    group->interactable = false;  // a whole panel switched off
    Tap(1, Centre(a));
    EXPECT_EQ(clicksA, 0);
    // The tap above is refused without any frame having run; the greyed look is read after one.
    Frames(1);
    EXPECT_TRUE(a->GetComponent<UiRect>()->greyed);
    group->interactable = true;
    Tap(1, Centre(a));
    EXPECT_EQ(clicksA, 1);
}

TEST_F(UiInput, AButtonHiddenWhileHeldIsLetGoWithoutAClick) {
    UiButton* a = Button("A", {0, 0}, &clicksA);
    int ups = 0;
    a->onUp.Add([&] { ++ups; });
    canvas->UpdateLayout();
    Vec2 c = Centre(a);
    Down(1, c);
    a->gameObject()->SetActive(false);
    // Hiding the object is noticed by a frame, which ends the press: onUp fires once and the
    // pointer is forgotten.
    Frames(1);
    EXPECT_EQ(ups, 1);
    a->gameObject()->SetActive(true);
    // The button is visible again and the pointer is over it, but pointer 1 no longer belongs to
    // it, so the release neither is consumed nor clicks.
    EXPECT_EQ(Up(1, c), PointerResult::Ignored);
    EXPECT_EQ(clicksA, 0);
}

TEST_F(UiInput, PressedButtonsDipAndSpringBack) {
    UiButton* a = Button("A", {0, 0}, &clicksA);
    canvas->UpdateLayout();
    Vec2 c = Centre(a);
    float width = a->GetComponent<UiRect>()->screenRect().width();
    Down(1, c);
    // Ten frames are a sixth of a second, enough for the dip to come within one percent of the
    // full width (3 pixels of 300) of its target.
    Frames(10);
    canvas->UpdateLayout();
    EXPECT_NEAR(a->GetComponent<UiRect>()->screenRect().width(), width * a->pressedScale, width * 0.01f);
    EXPECT_EQ(a->GetComponent<UiRect>()->size().x, 300) << "the dip is a look, not layout";
    Up(1, c);
    float widest = 0;
    // The overshoot lasts a few frames at most, so the widest value over half a second is kept.
    // The layout runs in each round because screenRect shows the new scale after it.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        canvas->UpdateLayout();
        widest = std::max(widest, a->GetComponent<UiRect>()->screenRect().width());
    }
    EXPECT_GT(widest, width) << "springs past its size";
    EXPECT_FLOAT_EQ(a->GetComponent<UiRect>()->screenRect().width(), width);
}

TEST_F(UiInput, SliderFollowsTheDrag) {
    UiSlider* s = ui::AddSlider(canvasObject, "Volume", ui::Anchor::Center, {0, 0}, {600, 60}, 0.5f);
    s->handleSize = 1;
    s->onChange.Add([this](float v) { sliderValues.push_back(v); });
    canvas->UpdateLayout();
    // The handle (60 across) travels from x = 690 to 1230.
    ui::Rect r = s->GetComponent<UiRect>()->screenRect();
    float y = r.center().y;
    // The slider spans 660..1260 and half a handle is kept free at each end, which leaves 540 of
    // travel. 960 is 270 along it, so the value is 270 / 540 = 0.5, what it already was.
    Down(1, {960, y});
    EXPECT_NEAR(s->value(), 0.5f, 1e-4f);
    Move(1, {690 + 540 * 0.75f, y - 200});  // off the track still drags
    EXPECT_NEAR(s->value(), 0.75f, 1e-4f);
    // Far past the right end the value stops at 1.
    Move(1, {5000, y});
    EXPECT_FLOAT_EQ(s->value(), 1.0f);
    // 690 + 108 = 798, and 108 / 540 = 0.2.
    Move(1, {690 + 540 * 0.2f, y});
    Up(1, {690 + 540 * 0.2f, y});
    EXPECT_NEAR(s->value(), 0.2f, 1e-4f);
    // The three changes are 0.75, 1 and 0.2. The press at 0.5 and the release where the last move
    // ended change nothing, so they report nothing.
    EXPECT_EQ(sliderValues.size(), 3u);
    Move(1, {1200, y});
    EXPECT_NEAR(s->value(), 0.2f, 1e-4f) << "no drag after letting go";
    // NaN is turned away and the old value stays; once stored it would spread into the handle's
    // position.
    s->SetValue(std::nanf(""));
    EXPECT_NEAR(s->value(), 0.2f, 1e-4f);
}

TEST_F(UiInput, ScrollSnapSettlesOnTheNearestChild) {
    UiScrollSnap* snap =
        ui::AddScrollSnap(canvasObject, "Levels", ui::Anchor::Center, {0, 0}, {1600, 400}, 100);
    snap->onCenterChanged.Add([this](int i) { centres.push_back(i); });
    std::vector<UiButton*> items;
    for (int i = 0; i < 6; ++i) items.push_back(Button("Item", {}, &clicksA, snap));
    // A width of 300 plus the spacing of 100 puts the centres 400 apart, so item i sits 400 * i
    // from the first.
    for (UiButton* b : items) b->GetComponent<UiRect>()->sizeDelta = {300, 300};  // 400 apart
    canvas->UpdateLayout();
    EXPECT_NEAR(Centre(items[0]).x, 960, 0.01f);
    EXPECT_NEAR(Centre(items[1]).x, 1360, 0.01f);

    // A slow drag of 700 to the left, held still, then let go: item 2 (at 800) is nearest.
    Vec2 p{1300, 540};
    Down(1, p);
    // The press lands on item 1, which spans 1210..1510. Fourteen steps of 50 make 700; item 2 is
    // then 100 from the centre and item 1 is 300 away.
    for (int i = 1; i <= 14; ++i) {
        Move(1, p - Vec2{50.0f * i, 0});
        Frames(1);
    }
    Frames(12);  // holds still before letting go: no flick
    Up(1, p - Vec2{700, 0});
    EXPECT_EQ(clicksA, 0) << "a drag that starts on an item scrolls instead of clicking";
    Frames(90);
    EXPECT_TRUE(snap->settled());
    EXPECT_EQ(snap->centerIndex(), 2);
    canvas->UpdateLayout();
    EXPECT_NEAR(Centre(items[2]).x, 960, 0.5f);
    // Passing item 1 during the drag is reported as well as arriving at 2. Item 0 is where the
    // list began, so it is not.
    EXPECT_EQ(centres, (std::vector<int>{1, 2}));

    // A quick flick of 300 carries further than the finger went.
    Down(1, p);
    // 100 per frame and no pause before the release. From item 2 at 800, the drag alone reaches
    // 1100, nearest to item 3 at 1200, so an index of 4 or more proves that the speed was carried
    // on.
    for (int i = 1; i <= 3; ++i) {
        Move(1, p - Vec2{100.0f * i, 0});
        Frames(1);
    }
    Up(1, p - Vec2{300, 0});
    Frames(120);
    EXPECT_GE(snap->centerIndex(), 4);
    canvas->UpdateLayout();
    EXPECT_NEAR(Centre(items[snap->centerIndex()]).x, 960, 0.5f);

    // Dragged past the end, it comes back to the last item.
    Down(1, p);
    // Twenty steps of 60 make 1200. Starting from item 4 at 1600 or later, that goes beyond the
    // last item at 2000.
    for (int i = 1; i <= 20; ++i) {
        Move(1, p - Vec2{60.0f * i, 0});
        Frames(1);
    }
    Frames(12);
    Up(1, p - Vec2{1200, 0});
    Frames(120);
    EXPECT_EQ(snap->centerIndex(), 5);
    canvas->UpdateLayout();
    EXPECT_NEAR(Centre(items[5]).x, 960, 0.5f);

    // Items wholly outside the view are not hit; a tap on the centred one clicks it.
    EXPECT_EQ(canvas->HandlerAt(Centre(items[0])), static_cast<UiPointerHandler*>(nullptr));
    Tap(2, {960, 540});
    // The first click of this test: none of the three drags counted as one.
    EXPECT_EQ(clicksA, 1);
}

TEST_F(UiInput, JoystickKnobStaysWithinItsRadiusAndComesBack) {
    UiJoystick* stick =
        ui::AddJoystick(canvasObject, "Move", ui::Anchor::BottomLeft, {0, 0}, {500, 500}, 100, 120);
    int downs = 0, ups = 0;
    stick->onDown.Add([&] { ++downs; });
    stick->onUp.Add([&] { ++ups; });
    canvas->UpdateLayout();
    Vec2 c = Centre(stick);  // (250, 830)
    // The knob's radius is 100, so 50 to the right gives a value of 0.5 at the press already,
    // without a move.
    EXPECT_EQ(Down(4, c + Vec2{50, 0}), PointerResult::Consumed);
    EXPECT_NEAR(stick->value().x, 0.5f, 1e-4f);
    Move(4, c + Vec2{0, -300});  // screen up is canvas up
    EXPECT_NEAR(stick->value().y, 1.0f, 1e-4f);
    EXPECT_NEAR(stick->value().x, 0.0f, 1e-4f);
    // The offset is about 424 long and is shortened to 100 with its direction kept, so each axis
    // gets 100 / sqrt(2) = 70.71.
    Move(4, c + Vec2{300, 300});
    EXPECT_NEAR(stick->value().Length(), 1.0f, 1e-4f);
    EXPECT_NEAR(stick->knob->anchoredPosition.x, 70.71f, 0.01f);
    Up(4, c);
    // Compared exactly: the release sets value and knob to zero at once rather than easing them
    // back.
    EXPECT_EQ(stick->value(), Vec2{});
    EXPECT_EQ(stick->knob->anchoredPosition, Vec2{});
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
}

TEST_F(UiInput, HigherCanvasesTakePointersFirst) {
    Button("Low", {0, 0}, &clicksA);
    // The last argument is the canvas's order; 5 puts it above the fixture's canvas, which takes
    // the default.
    GameObject* top = ui::CreateCanvas(engine.scene(), "Dialog", {1920, 1080}, 5);
    top->GetComponent<UiCanvas>()->SetScreenSize(1920, 1080);
    ui::AddImage(top, "Dim", ui::Anchor::Stretch, {}, {}, ui::ImageStyle::Dim());
    // No layout is asked for in this test, so the pointer call has to find current rects by
    // itself.
    Tap(1, {960, 540});
    EXPECT_EQ(clicksA, 0) << "the dialog's veil catches it";
    top->SetActive(false);
    Tap(1, {960, 540});
    EXPECT_EQ(clicksA, 1);
}

TEST_F(UiInput, SdlTouchesAndTheMouseArriveInOutputPixels) {
    UiButton* a = Button("A", {0, 0}, &clicksA);
    canvas->UpdateLayout();
    // A high-DPI window: 960 x 540 units of mouse events, 1920 x 1080 pixels drawn.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 480;
    e.button.y = 270;
    // The output is twice the window in both directions, so the mouse at (480, 270) becomes (960,
    // 540).
    ui::SdlPointer p = ui::FeedSdlEvent(e, 1920, 1080, 960, 540);
    EXPECT_EQ(p.kind, ui::SdlPointer::Kind::Down);
    EXPECT_EQ(p.position, Vec2(960, 540));
    EXPECT_EQ(p.result, PointerResult::Consumed);
    // Down and up share the button part of the SDL_Event union, so changing the type keeps the
    // position and the button.
    e.type = SDL_MOUSEBUTTONUP;
    ui::FeedSdlEvent(e, 1920, 1080, 960, 540);
    EXPECT_EQ(clicksA, 1);

    // Mouse events SDL makes up from touches are not counted twice.
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_EQ(ui::FeedSdlEvent(e, 1920, 1080, 960, 540).kind, ui::SdlPointer::Kind::None);

    // A finger at (0.5, 0.5) of the window presses the centre; one at the edge goes to the game.
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 7;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.5f;
    EXPECT_EQ(ui::FeedSdlEvent(f, 1920, 1080, 960, 540).result, PointerResult::Consumed);
    // Same height, but x = 0.05 * 1920 = 96, well left of the button's edge at 810.
    SDL_Event g = f;
    g.tfinger.fingerId = 8;
    g.tfinger.x = 0.05f;
    p = ui::FeedSdlEvent(g, 1920, 1080, 960, 540);
    EXPECT_EQ(p.result, PointerResult::Ignored);
    EXPECT_EQ(p.pointerId, 8);
    // Finger 7 still holds the button: a second finger that hits nothing must not disturb it.
    EXPECT_TRUE(a->pressed());
    // The window loses focus: the held button lets go without clicking.
    SDL_Event w{};
    w.type = SDL_WINDOWEVENT;
    w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    ui::FeedSdlEvent(w, 1920, 1080, 960, 540);
    EXPECT_FALSE(a->pressed());
    f.type = SDL_FINGERUP;
    // The focus loss already dropped finger 7, so its late release finds no owner. The single
    // click counted is the mouse's.
    EXPECT_EQ(ui::FeedSdlEvent(f, 1920, 1080, 960, 540).result, PointerResult::Ignored);
    EXPECT_EQ(clicksA, 1);
}
