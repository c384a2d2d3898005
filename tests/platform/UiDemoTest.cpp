/*
 * Builds a match HUD with a result card over it, lets the engine run for a second, draws the scene
 * offscreen and writes the picture to a PNG for a person to look at. BuildDemo creates the widgets
 * in the engine's scene and hands back pointers to a few of them, which the test uses to find the
 * buttons on the screen. The automatic checks are coarse: the hue of two buttons and the number of
 * labels drawn.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiBuild.h"

using namespace rb;

namespace {

// A match screen with the result card over it: every kind of widget in its intended look.
struct Demo {
    UiButton* next = nullptr;
    UiButton* retry = nullptr;
    UiFillBar* health = nullptr;
    UiLabel* title = nullptr;
};

Demo BuildDemo(Scene& scene) {
    Demo d;
    GameObject* hud = ui::CreateCanvas(scene, "HUD");

    // Top left: the player's bars.
    UiRect* player = ui::AddRect(hud, "Player", ui::Anchor::TopLeft, {36, -32}, {640, 150});
    ui::AddImage(player, "Avatar", ui::Anchor::Left, {0, 0}, {130, 130},
                 {.color = ui::theme::Orange,
                  .shape = UiImage::Shape::Circle,
                  .icon = ui::Icon::Heart,
                  .iconScale = 0.55f,
                  .outlineColor = Color::White(),
                  .outlineWidth = 6,
                  .shadowColor = ui::theme::Shadow,
                  .shadowOffset = {0, -6},
                  .shadowBlur = 14,
                  .gloss = 0.6f});
    // Exercises inline markup: [b] and [/b] enclose bold text, a hex colour in brackets starts a
    // coloured run and [-] ends it.
    ui::AddLabel(
        player, "Name", ui::Anchor::TopLeft, {150, 0}, {400, 50}, "[b]Rex[/b] [FFD34D]Lv.7[-]",
        {.size = 38, .align = TextAlign::Left, .effect = UiLabel::Effect::OutlineShadow, .effectSize = 2.5f});
    d.health =
        ui::AddFillBar(player, "Health", ui::Anchor::Left, {150, -2}, {480, 42}, ui::FillBarStyle::Health());
    // A partial fill leaves both the filled and the empty part of the bar in the picture.
    d.health->SetFill(0.72f);
    auto* skill = ui::AddFillBar(player, "Skill", ui::Anchor::BottomLeft, {150, 8}, {360, 26},
                                 ui::FillBarStyle::Skill());
    skill->SetFill(0.45f);

    // Top right: coins and pause.
    UiImage* coins = ui::AddImage(hud, "Coins", ui::Anchor::TopRight, {-210, -44}, {300, 84},
                                  ui::ImageStyle::Chip(Color(0.06f, 0.08f, 0.2f, 0.7f)));
    ui::AddIcon(coins, "Coin", ui::Anchor::Left, {-14, 0}, {100, 100}, ui::Icon::Coin, ui::theme::Gold);
    // With Stretch the size is relative to the parent, which is why it can be negative: -70 on a
    // chip 300 wide leaves 230 for the amount, moved right by 30 to clear the coin.
    ui::AddLabel(coins, "Amount", ui::Anchor::Stretch, {30, 0}, {-70, 0}, "12 450", ui::LabelStyle::Hud(44));
    // Covers 40 to 170 units in from the right edge. The coins chip ends 210 in, which leaves a
    // gap of 40, so widening this button means moving the chip.
    ui::AddButton(hud, "Pause", ui::Anchor::TopRight, {-40, -36}, {130, 130}, "",
                  ui::ButtonStyle::Round(ui::Icon::Pause));

    // Bottom left: the booster buttons in a grid, each with its count.
    UiGrid* boosters =
        ui::AddGrid(hud, "Boosters", ui::Anchor::BottomLeft, {40, 40}, {620, 150}, {136, 136}, {18, 18}, 4);
    struct B {
        ui::Icon icon;
        Color color;
        const char* count;
    };
    // Four cells of 136 with three gaps of 18 take 598 units, which fits the grid's width of 620.
    for (B b :
         {B{ui::Icon::Heart, ui::theme::Red, "[b]3"}, B{ui::Icon::Shield, ui::theme::Blue, "[b]1"},
          B{ui::Icon::Lightning, ui::theme::Purple, "[b]2"}, B{ui::Icon::Sword, ui::theme::Orange, "[b]5"}}) {
        // All four buttons get the same anchor and an empty position, because the grid places
        // them.
        UiButton* btn = ui::AddButton(boosters, "Booster", ui::Anchor::Center, {}, {136, 136}, "",
                                      ui::ButtonStyle::Round(b.icon, b.color));
        // Offsets from a top right corner are negative when they go inwards, so {8, 8} makes the
        // badge overhang the button's corner.
        UiImage* badge = ui::AddImage(btn, "Badge", ui::Anchor::TopRight, {8, 8}, {54, 54},
                                      {.color = Color::White(),
                                       .shape = UiImage::Shape::Circle,
                                       .shadowColor = ui::theme::Shadow,
                                       .shadowOffset = {0, -3},
                                       .shadowBlur = 6,
                                       .raycastTarget = false});
        ui::AddLabel(badge, "Count", ui::Anchor::Stretch, {}, {}, b.count,
                     {.size = 34, .color = ui::theme::Ink});
    }

    // Bottom right: a joystick.
    ui::AddJoystick(hud, "Attack", ui::Anchor::BottomRight, {-40, -20}, {380, 380}, 100, 120);

    // The result card.
    GameObject* dialog = ui::CreateCanvas(scene, "Dialog", {1920, 1080}, 1);
    // At an alpha of 0.45 the HUD stays visible but darker. It is added ahead of the card, whose
    // buttons must show undimmed for the colour checks.
    ui::AddImage(dialog, "Dim", ui::Anchor::Stretch, {}, {}, {.color = Color(0.02f, 0.03f, 0.1f, 0.45f)});
    UiImage* card =
        ui::AddImage(dialog, "Card", ui::Anchor::Center, {0, -10}, {880, 700}, ui::ImageStyle::Card());
    // The positive y lifts the ribbon 50 units above the card's top edge, so it overlaps the edge
    // instead of lying inside the card.
    UiImage* ribbon = ui::AddImage(card, "Ribbon", ui::Anchor::Top, {0, 50}, {620, 120},
                                   {.color = ui::theme::Orange,
                                    .cornerRadius = 30,
                                    .shadowColor = ui::theme::Shadow,
                                    .shadowOffset = {0, -8},
                                    .shadowBlur = 18,
                                    .bevel = 10,
                                    .gloss = 1});
    d.title = ui::AddLabel(ribbon, "Title", ui::Anchor::Stretch, {0, 5}, {-40, -10}, "Level complete!",
                           ui::LabelStyle::Title(60));
    UiRect* stars = ui::AddRect(card, "Stars", ui::Anchor::Top, {0, -90}, {520, 160});
    for (int i = 0; i < 3; ++i) {
        // The middle star is larger and sits higher. Centres at -165, 0 and 165 with outer stars
        // 124 wide span 454 of the 520 units.
        float big = i == 1 ? 160.f : 124.f;
        ui::AddIcon(stars, "Star", ui::Anchor::Center, {(i - 1) * 165.f, i == 1 ? 10.f : -8.f}, {big, big},
                    ui::Icon::Star, i < 2 ? ui::theme::Gold : Color(0.3f, 0.34f, 0.52f, 1));
    }
    const char* missions[] = {"Win the fight", "Finish in [b]60[/b] s", "[FF8A4DFF]Kill with a weapon[-]"};
    for (int i = 0; i < 3; ++i) {
        // Rows start 280, 358 and 436 units below the card's top. Each is 64 high, so 14 stay free
        // between them, and the last ends at 500, 30 above the buttons, whose tops are at 530. A
        // fourth row would run into them.
        UiImage* row =
            ui::AddImage(card, "Mission", ui::Anchor::Top, {0, -280.f - i * 78}, {760, 64},
                         {.color = Color(1, 1, 1, 0.06f), .cornerRadius = 18, .raycastTarget = false});
        ui::AddIcon(row, "Check", ui::Anchor::Left, {14, 0}, {46, 46},
                    i < 2 ? ui::Icon::Check : ui::Icon::Cross, i < 2 ? ui::theme::Green : ui::theme::Red);
        ui::AddLabel(row, "Text", ui::Anchor::Stretch, {40, 0}, {-100, 0}, missions[i],
                     {.size = 34,
                      .color = i < 2 ? Color(1, 0.95f, 0.7f, 1) : ui::theme::Muted,
                      .align = TextAlign::Left});
    }
    // The three buttons share one line, with x measured from the card's middle to theirs: Home
    // covers -370 to -250, Retry -220 to 50 and Next 65 to 365, inside the card's half width of
    // 440.
    ui::AddButton(card, "Home", ui::Anchor::Bottom, {-310, 50}, {120, 120}, "",
                  ui::ButtonStyle::Round(ui::Icon::House, ui::theme::Purple));
    d.retry = ui::AddButton(card, "Retry", ui::Anchor::Bottom, {-85, 50}, {270, 120}, "Retry",
                            ui::ButtonStyle::Secondary());
    d.next = ui::AddButton(card, "Next", ui::Anchor::Bottom, {215, 50}, {300, 120}, "Next",
                           {.icon = ui::Icon::Play, .iconSize = 56});
    return d;
}

}  // namespace

TEST(UiDemo, ResultScreenDrawsEveryWidgetWhereItBelongs) {
    Engine engine;
    Demo d = BuildDemo(engine.scene());
    engine.RunFor(1.0);  // the health bar's trail has caught up
    auto renderer = Renderer::CreateOffscreen(1280, 720);
    ASSERT_TRUE(renderer);
    // The camera takes the same size as the renderer, so that screen rectangles can be used as
    // pixel positions in the image read back below.
    Camera2D camera = view::SceneCamera(engine.scene(), 1280, 720);
    DrawList list;
    view::DrawScene(engine.scene(), camera, list);
    renderer->BeginFrame(Color::Black());
    renderer->Draw(list, camera);
    Image img;
    ASSERT_TRUE(renderer->ReadPixels(img));
    const char* out = std::getenv("RAGBRAWL_UI_DEMO");
    // An environment variable that is set but empty counts as unset, and the picture then goes to
    // the test's temporary folder.
    std::string path = out && *out ? out : ::testing::TempDir() + "ui-demo.png";
    EXPECT_TRUE(WritePng(path, img));

    // The face colours show at the buttons' centres, above the lip.
    auto colourAt = [&](UiButton* b) {
        ui::Rect r = b->GetComponent<UiRect>()->screenRect();
        // Three tenths of the height above the centre also misses the text in the middle. A button
        // 120 units high is 80 pixels here, at two thirds scale, so the sample lies 24 pixels up,
        // still 16 below the top edge.
        Vec2 c = r.center() - Vec2{0, r.height() * 0.3f};
        const uint8_t* px = img.PixelAt(static_cast<int>(c.x), static_cast<int>(c.y));
        return std::array<int, 3>{px[0], px[1], px[2]};
    };
    auto next = colourAt(d.next), retry = colourAt(d.retry);
    // Channels are compared with a margin instead of an exact colour, so shading on the face may
    // change without failing the test as long as the hue holds.
    EXPECT_GT(next[1], next[0] + 40) << "the Next button is green";
    EXPECT_GT(retry[2], retry[0] + 60) << "the Retry button is blue";
    // The demo sets twelve texts: the name, the coin amount, four booster counts, the title, three
    // missions, Retry and Next.
    EXPECT_GT(renderer->stats().labels, 10);
}
