/*
 * Builds a hero's animated figure from two halves: bones and clips read from a content document,
 * and a skin of flat shapes made in code and hung on those bones by name. DressHero joins them.
 * FigureData loads the document and keeps the clips chosen for a key, under one lock. A skin
 * starts from Body, gains the hero's own parts in Layers, and Flatten turns the layers into one
 * back-to-front list. Group names on the shapes decide what a bust or a whole figure leaves out
 * and what waits for a clip to show it.
 */
#include "widgets/HeroFigureArt.h"

#include <cmath>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/anim/SkeletonJson.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Template.h"
#include "progress/HeroTable.h"

namespace rb::figures {

namespace {

using anim::Attachment;
using anim::SkeletonData;
using Kind = Attachment::Kind;

constexpr Color Rgb(int r, int g, int b, float a = 1) {
    return Color(r / 255.0f, g / 255.0f, b / 255.0f, a);
}
constexpr Color kInk{0.06f, 0.07f, 0.14f, 1};
constexpr Color kWhite = Color::White();

// ---- bones and clips ----

// The same bones as the shipped document, standing at rest, for when it cannot be read.
SkeletonData BuiltInSkeleton() {
    SkeletonData d;
    const float deg = kDeg2Rad;
    // The root's height puts the feet near y = 0: the back leg drops 2.2 * sin 105 + 2.2 * sin
    // 100, about 4.29. Longer or straighter legs need a new height here.
    d.AddBone("root", "", 0, {0, 4.3f}, 0);
    d.AddBone("torso", "root", 2.55f, {}, 90 * deg);
    d.AddBone("head", "torso", 2.05f, {2.55f, 0}, 0);
    // Places and angles are in the parent's space: -190 on a torso at 90 comes to -100, an arm
    // hanging down and slightly to the back. The front arm's -170 comes to -80, slightly forward.
    d.AddBone("armBack", "torso", 1.5f, {2.3f, 0}, -190 * deg);
    d.AddBone("forearmBack", "armBack", 1.4f, {1.5f, 0}, 20 * deg);
    d.AddBone("handBack", "forearmBack", 0.4f, {1.4f, 0}, 0);
    d.AddBone("legBack", "root", 2.2f, {}, -105 * deg);
    d.AddBone("shinBack", "legBack", 2.2f, {2.2f, 0}, 5 * deg);
    d.AddBone("legFront", "root", 2.2f, {}, -72 * deg);
    d.AddBone("shinFront", "legFront", 2.2f, {2.2f, 0}, -13 * deg);
    d.AddBone("armFront", "torso", 1.5f, {2.3f, 0}, -170 * deg);
    d.AddBone("forearmFront", "armFront", 1.4f, {1.5f, 0}, 20 * deg);
    d.AddBone("handFront", "forearmFront", 0.4f, {1.4f, 0}, 0);
    return d;
}

// One loaded document with the selections already cut from it. byKey fills on demand and goes away
// with its Library, so a reload cannot serve clips of the old document; a figure that still holds
// a shared_ptr keeps its data alive.
struct Library {
    std::string path;
    SkeletonData all;                                  // every clip of the document
    nlohmann::json heroes = nlohmann::json::object();  // figure key -> [idle, action]
    std::map<std::string, std::shared_ptr<const SkeletonData>> byKey;
};

std::mutex& LibraryLock() {
    static std::mutex m;
    return m;
}
// Callers hold LibraryLock while they use the returned reference, since another thread could
// otherwise replace or reset the pointer.
std::unique_ptr<Library>& Loaded() {
    static std::unique_ptr<Library> lib;
    return lib;
}

// Gives a usable library even on failure. The fallback has bones but no clips and an empty heroes
// table, so Select adds no clip and the figure stays at rest.
std::unique_ptr<Library> Load(const std::string& path) {
    auto lib = std::make_unique<Library>();
    lib->path = path;
    const nlohmann::json doc = json::LoadFile(path);  // logs an unreadable or malformed file
    std::vector<std::string> problems;
    std::optional<SkeletonData> data = doc.is_null() ? std::nullopt : anim::SkeletonFromJson(doc, problems);
    for (const std::string& p : problems) LogWarning("hero figures: ", path, ": ", p);
    if (data) {
        // The skins hang on these bones: a document without them would draw nothing.
        const SkeletonData builtIn = BuiltInSkeleton();
        // Compares names, not lengths or angles, and accepts extra bones. The first missing name
        // rejects the whole document, clips included.
        for (const auto& b : builtIn.bones)
            if (data->FindBone(b.name) < 0) {
                LogWarning("hero figures: ", path, ": no bone '", b.name,
                           "'; using the built-in figure at rest");
                data.reset();
                break;
            }
    }
    if (!data) {
        if (!doc.is_null()) LogWarning("hero figures: ", path, " cannot be used; the figures stand at rest");
        lib->all = BuiltInSkeleton();
        return lib;
    }
    lib->all = std::move(*data);
    if (doc.contains("heroes") && doc["heroes"].is_object())
        lib->heroes = doc["heroes"];
    else
        LogWarning("hero figures: ", path, ": no 'heroes' table; every figure gets the first two clips");
    return lib;
}

// The two clips of a figure key by name; a name the document lacks is left out with a log line.
std::shared_ptr<const SkeletonData> Select(const Library& lib, const std::string& key) {
    // The bones are copied before the clips are looked up, so a bad or empty clip list still
    // yields a figure that can stand.
    auto data = std::make_shared<SkeletonData>();
    data->bones = lib.all.bones;
    const nlohmann::json* names = nullptr;
    // The key's own entry wins, then the one called "default". With neither, the document's first
    // two clips are taken in their order there, or fewer if it has fewer.
    if (auto it = lib.heroes.find(key); it != lib.heroes.end())
        names = &*it;
    else if (auto d = lib.heroes.find("default"); d != lib.heroes.end())
        names = &*d;
    if (!names) {
        for (size_t i = 0; i < lib.all.animations.size() && i < 2; ++i)
            data->animations.push_back(lib.all.animations[i]);
        return data;
    }
    if (!names->is_array()) {
        LogWarning("hero figures: ", lib.path, ": the clips of '", key, "' are not a list of names");
        return data;
    }
    for (const auto& n : *names) {
        // An entry that is not a string counts as an unknown clip, because get<std::string>()
        // would throw on it. dump() in the log line prints an entry of whatever JSON type. The
        // clips keep the order of the list.
        const int clip = n.is_string() ? lib.all.FindAnimation(n.get<std::string>()) : -1;
        if (clip < 0) {
            LogWarning("hero figures: ", lib.path, ": '", key, "' names the clip ", n.dump(),
                       ", which the document does not have");
            continue;
        }
        data->animations.push_back(lib.all.animations[static_cast<size_t>(clip)]);
    }
    return data;
}

// ---- skins ----

Attachment Limb(const char* bone, float width, Color c, const char* group = "") {
    // The point list stays empty, so such a limb is given by its bone and width alone; Bar is the
    // same kind with two end points of its own.
    return {bone, Kind::Limb, {}, width, c, true, group, true};
}
Attachment Bar(const char* bone, Vec2 a, Vec2 b, float width, Color c, bool outline = true,
               const char* group = "") {
    return {bone, Kind::Limb, {a, b}, width, c, outline, group, true};
}
Attachment Disc(const char* bone, Vec2 at, float r, Color c, bool outline = true, const char* group = "") {
    // A circle carries its centre as the single point and its radius in the slot where limbs and
    // lines have their width.
    return {bone, Kind::Circle, {at}, r, c, outline, group, true};
}
Attachment Shape(const char* bone, std::vector<Vec2> pts, Color c, bool outline = true,
                 const char* group = "") {
    return {bone, Kind::Polygon, std::move(pts), 0, c, outline, group, true};
}
Attachment Line(const char* bone, std::vector<Vec2> pts, float width, Color c, bool outline = false,
                const char* group = "") {
    return {bone, Kind::Line, std::move(pts), width, c, outline, group, true};
}
// Only while a clip shows its group.
Attachment Hidden(Attachment a) {
    a.shown = false;
    return a;
}

// The head's space: x up the neck, y toward the back. The face looks toward -y.
constexpr Vec2 kHead{1.05f, 0};
// Polar coordinates around the head's centre: 0 is the crown, -90 the front of the face, 90 the
// back and 180 the underside.
Vec2 HeadAt(float degrees, float radius) {
    const float a = degrees * kDeg2Rad;
    return kHead + Vec2{std::cos(a), std::sin(a)} * radius;
}
// An offset from the head's centre, so H(0.15, -0.58), the eye, lies a little above the middle and
// well toward the face.
Vec2 H(float up, float back) {
    return kHead + Vec2{up, back};
}
std::vector<Vec2> Arc(float from, float to, float radius, float step = 15) {
    std::vector<Vec2> pts;
    // Splits the sweep into equal parts no longer than step and includes both ends: -165 to -15 by
    // 15 gives 10 parts and 11 points. It also runs backwards, as -100 to -180 does, in 6 parts of
    // about 13 degrees. At least one part keeps equal ends from dividing by zero.
    const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(to - from) / step)));
    for (int i = 0; i <= n; ++i)
        pts.push_back(HeadAt(from + (to - from) * static_cast<float>(i) / n, radius));
    return pts;
}
std::vector<Vec2> Star(Vec2 c, float r) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart switch between the full radius and 0.42 of it, which makes
        // five tips. The first tip points along the bone.
        const float a = static_cast<float>(i) * 36 * kDeg2Rad;
        const float rad = i % 2 ? r * 0.42f : r;
        pts.push_back(c + Vec2{std::cos(a), std::sin(a)} * rad);
    }
    return pts;
}
std::vector<Vec2> Ellipse(Vec2 c, float rx, float ry, float tiltDegrees) {
    std::vector<Vec2> pts;
    // Sixteen corners 22.5 degrees apart; the last is at 337.5, so the first is not repeated. The
    // tilt is applied before the centre is added and so turns the shape in place.
    for (int i = 0; i < 16; ++i) {
        const float a = static_cast<float>(i) / 16 * 2 * kPi;
        pts.push_back(c + Rotate({std::cos(a) * rx, std::sin(a) * ry}, tiltDegrees * kDeg2Rad));
    }
    return pts;
}

struct Regions {
    Color body, upArm, downArm, upLeg, downLeg, head;
};
// limb and torso are widths, head and fist are radii. Face details sit at fixed distances from
// kHead and do not scale with head, so a radius far from 1 would shift them against its outline.
struct Build {
    float limb = 0.7f, torso = 1.05f, head = 1.0f, fist = 0.42f;
};

// Drawn back to front: the far leg and arm, the body, the near leg, the head, the near arm.
struct Layers {
    std::vector<Attachment> backLeg, backArm, behindTorso, torso, afterTorso, frontLeg, behindHead, head,
        frontArm, overlay;
    // The order of this list decides what covers what: parts go layer by layer, and within a layer
    // in the order they were pushed. A new layer has to be added here as well, or its parts are
    // lost.
    anim::Skin Flatten() const {
        anim::Skin s;
        for (const auto* layer : {&backLeg, &backArm, &behindTorso, &torso, &afterTorso, &frontLeg,
                                  &behindHead, &head, &frontArm, &overlay})
            s.attachments.insert(s.attachments.end(), layer->begin(), layer->end());
        return s;
    }
};

// The order inside the layers matters to callers. The fist ends each arm, which lets Santa insert
// before it and Hawkeye take it off and put it back; the thigh precedes the shin, which lets Hulk
// slip shorts between them. Both torso versions are always made, and DressHero hides one of them.
Layers Body(const Regions& c, const Build& b) {
    Layers l;
    l.backLeg = {Limb("legBack", b.limb, c.upLeg, "legs"), Limb("shinBack", b.limb, c.downLeg, "legs")};
    l.backArm = {Limb("armBack", b.limb, c.upArm), Limb("forearmBack", b.limb, c.downArm),
                 Disc("handBack", {0.05f, 0}, b.fist, c.downArm)};
    // A bust shows the chest up: a shorter body that ends inside a round portrait.
    l.torso = {Limb("torso", b.torso, c.body, "full"),
               Bar("torso", {1.25f, 0}, {2.55f, 0}, b.torso, c.body, true, "bust")};
    l.frontLeg = {Limb("legFront", b.limb, c.upLeg, "legs"), Limb("shinFront", b.limb, c.downLeg, "legs")};
    l.head = {Disc("head", kHead, b.head, c.head)};
    l.frontArm = {Limb("armFront", b.limb, c.upArm), Limb("forearmFront", b.limb, c.downArm),
                  Disc("handFront", {0.05f, 0}, b.fist, c.downArm)};
    return l;
}

// A hand that hangs at rest would poke out below a round portrait: the forearm and everything the
// hand holds are left to the whole figure.
void HangingHand(std::vector<Attachment>& arm) {
    // The rfind tests ask whether the bone's name starts with the word, so both sides match while
    // the upper arms stay. Parts that already have a group keep it. It handles what is in the
    // layer at the time of the call, so it has to run after the hand's parts are added.
    for (Attachment& a : arm)
        if (a.group.empty() && (a.bone.rfind("forearm", 0) == 0 || a.bone.rfind("hand", 0) == 0))
            a.group = "full";
}

Regions RegionsOf(int hero) {
    // A hero without a row gets a near-white figure instead of failing, so the skins can ask for
    // their colours unchecked.
    if (const HeroRow* setup = HeroTable::Current().Find(hero)) {
        const HeroColours& h = setup->colours;
        return {h.body, h.upArm, h.downArm, h.upLeg, h.downLeg, h.head};
    }
    const Color w = Rgb(245, 245, 248);
    return {w, w, w, w, w, w};
}

void Eye(Layers& l, Color c = kInk) {
    l.head.push_back(Disc("head", H(0.15f, -0.58f), 0.13f, c, false));
}

anim::Skin Santa() {
    Regions c = RegionsOf(0);
    // The head is drawn in a skin tone, not the table's head colour, because hat and beard are
    // shapes of their own. The hat takes the table's body colour.
    c.head = Rgb(250, 214, 180);
    Layers l = Body(c, {});
    const Color red = RegionsOf(0).body, brown = Rgb(150, 95, 45);
    // The gift sack hangs from the far hand.
    l.backArm.insert(l.backArm.end() - 1, Disc("handBack", {0.95f, 0}, 0.9f, brown, true, "full"));
    // Inserting before the last element again leaves the order sack, dark bar, fist, so the fist
    // closes over what it holds.
    l.backArm.insert(l.backArm.end() - 1,
                     Bar("handBack", {0.05f, 0}, {0.3f, 0}, 0.36f, Rgb(110, 70, 35), false, "full"));
    l.torso.push_back(Bar("torso", {0.55f, -0.4f}, {0.55f, 0.4f}, 0.34f, Rgb(30, 30, 36), false, "full"));
    l.torso.push_back(Shape("torso", {{0.4f, -0.52f}, {0.72f, -0.52f}, {0.72f, -0.22f}, {0.4f, -0.22f}},
                            Rgb(240, 200, 60), false, "full"));
    HangingHand(l.backArm);
    HangingHand(l.frontArm);
    Eye(l);
    // From under the nose down to its point, up to the jaw at the back and across the cheek.
    const std::vector<Vec2> beard{HeadAt(-105, 1.06f), H(-0.9f, -1.05f), H(-1.45f, -0.85f),
                                  H(-1.75f, -0.5f),    H(-1.5f, -0.05f), HeadAt(-195, 1.06f),
                                  H(-0.35f, 0.2f),     H(-0.35f, -0.3f), H(-0.12f, -0.7f)};
    l.head.push_back(Shape("head", beard, kWhite));
    l.head.push_back(Disc("head", H(-0.1f, -0.95f), 0.2f, Rgb(240, 150, 140), false));  // nose
    // The brim bar below covers the hat's lower edge at 0.6 and the white ball sits on its tip at
    // (1.95, 1.35). Moving the hat means moving all three.
    l.head.push_back(Shape("head", {H(0.6f, -1.05f), H(0.6f, 1.05f), H(1.95f, 1.35f)}, red));
    l.head.push_back(Bar("head", H(0.65f, -1.12f), H(0.65f, 1.12f), 0.55f, kWhite));
    l.head.push_back(Disc("head", H(1.95f, 1.35f), 0.34f, kWhite));
    return l.Flatten();
}

anim::Skin Spider() {
    const Regions c = RegionsOf(1);
    Layers l = Body(c, {});
    const Color web = Rgb(70, 12, 8), blue = RegionsOf(1).upLeg;
    // The blue panel is made twice, once for each torso. The bust's body starts at 1.25, so its
    // panel starts at 1.3; the full one would stick out below it.
    l.torso.push_back(Bar("torso", {0.25f, 0.26f}, {2.25f, 0.26f}, 0.46f, blue, false, "full"));
    l.torso.push_back(Bar("torso", {1.3f, 0.26f}, {2.25f, 0.26f}, 0.46f, blue, false, "bust"));
    const Vec2 spider{1.7f, -0.15f};
    for (Vec2 leg : {Vec2{2.05f, -0.45f}, Vec2{2.05f, 0.15f}, Vec2{1.35f, -0.45f}, Vec2{1.35f, 0.15f}})
        l.torso.push_back(Line("torso", {spider, leg}, 0.07f, kInk));
    l.torso.push_back(Disc("torso", spider, 0.17f, kInk, false));
    // Seven spokes, 55 degrees apart from -150 to 180, stop at 0.97, just inside the head's radius
    // of 1.
    for (float a = -150; a <= 180; a += 55)
        l.head.push_back(Line("head", {kHead, HeadAt(a, 0.97f)}, 0.05f, web));
    // Twelve parts of 30 degrees: the 13th point falls on the first, which closes the ring
    // although it is an open line.
    std::vector<Vec2> ring = Arc(-180, 180, 0.58f, 30);
    l.head.push_back(Line("head", ring, 0.05f, web));
    l.head.push_back(Shape("head", Ellipse(H(0.2f, -0.55f), 0.32f, 0.22f, -30), kWhite));
    l.head.push_back(Shape("head", Ellipse(H(0.25f, 0.08f), 0.27f, 0.16f, 25), kWhite));
    // The thread and the blob at its end share the group "web", so a clip that shows the group
    // brings both. The blob's centre is the thread's far end, 4.6.
    l.frontArm.push_back(Hidden(Line("handFront", {{0.3f, 0}, {4.6f, 0}}, 0.1f, kWhite, false, "web")));
    l.frontArm.push_back(Hidden(Disc("handFront", {4.6f, 0}, 0.32f, Color(1, 1, 1, 0.9f), false, "web")));
    return l.Flatten();
}

anim::Skin Hulk() {
    const Regions c = RegionsOf(2);
    const Build big{.limb = 0.95f, .torso = 1.55f, .head = 1.05f, .fist = 0.6f};
    Layers l = Body(c, big);
    const Color shorts = Rgb(110, 60, 140);
    // Placed between thigh and shin, so the shin is drawn over the cloth. The bar is 0.1 wider
    // than the leg and wraps it for 1.35 of its length.
    l.backLeg.insert(l.backLeg.begin() + 1,
                     Bar("legBack", {0, 0}, {1.35f, 0}, big.limb + 0.1f, shorts, true, "legs"));
    l.frontLeg.insert(l.frontLeg.begin() + 1,
                      Bar("legFront", {0, 0}, {1.35f, 0}, big.limb + 0.1f, shorts, true, "legs"));
    // Hair from a disc behind the head, moved 0.3 up and 0.3 back. It reaches about 0.42 + 0.95 =
    // 1.37 from the head's centre, so some 0.3 shows past the head's 1.05 at the top of the back.
    l.behindHead.push_back(Disc("head", H(0.3f, 0.3f), 0.95f, Rgb(25, 35, 20)));
    HangingHand(l.backArm);
    HangingHand(l.frontArm);
    Eye(l);
    l.head.push_back(Bar("head", H(0.45f, -0.88f), H(0.32f, -0.35f), 0.15f, kInk, false));
    l.head.push_back(Bar("head", H(-0.45f, -0.9f), H(-0.45f, -0.45f), 0.1f, kInk, false));
    // The ground cracks and dust of a smash, in the figure's own space.
    const Color crack = Rgb(255, 240, 180);
    l.overlay.push_back(Hidden(
        Line("", {{0.8f, 0.02f}, {1.6f, 0.35f}, {2.2f, 0.0f}, {3.0f, 0.4f}}, 0.16f, crack, false, "quake")));
    for (Vec2 puff : {Vec2{1.1f, 0.35f}, Vec2{2.6f, 0.5f}, Vec2{-1.4f, 0.3f}})
        l.overlay.push_back(Hidden(Disc("", puff, 0.5f, Color(0.85f, 0.85f, 0.8f, 0.55f), false, "quake")));
    return l.Flatten();
}

anim::Skin Iron() {
    const Regions c = RegionsOf(3);
    Layers l = Body(c, {});
    const Color glow = Rgb(200, 250, 255), cyan = Rgb(150, 235, 255), gold = RegionsOf(3).upArm;
    // The arc's ends are joined by a straight edge 0.24 in front of the head's centre (0.93 * sin
    // 15), so the plate covers the face side. Its radius of 0.93 leaves a thin rim of the head's
    // own colour.
    std::vector<Vec2> plate = Arc(-165, -15, 0.93f);
    l.head.push_back(Shape("head", plate, gold));
    l.head.push_back(Bar("head", H(0.3f, -0.85f), H(0.3f, -0.5f), 0.17f, glow, false));
    l.head.push_back(Bar("head", H(-0.35f, -0.78f), H(-0.35f, -0.45f), 0.06f, kInk, false));
    // The wide, faint disc goes first so that the small bright one lies on top; the beam below is
    // layered the same way.
    l.torso.push_back(Disc("torso", {1.75f, -0.18f}, 0.42f, Color(cyan.r, cyan.g, cyan.b, 0.35f), false));
    l.torso.push_back(Disc("torso", {1.75f, -0.18f}, 0.24f, glow));
    l.frontArm.push_back(Disc("handFront", {0.1f, 0}, 0.2f, glow, false));
    l.frontArm.push_back(Hidden(Bar("forearmFront", {1.6f, 0}, {6.0f, 0}, 0.75f,
                                    Color(cyan.r, cyan.g, cyan.b, 0.45f), false, "beam")));
    l.frontArm.push_back(
        Hidden(Bar("forearmFront", {1.6f, 0}, {6.0f, 0}, 0.3f, Rgb(235, 255, 255), false, "beam")));
    // Both legs get the same flames. Comparing the layer's address tells which shin to hang them
    // on. They start at 2.15, just inside the 2.2 end of the built-in shin, and the shorter yellow
    // flame lies over the orange one.
    for (auto* layer : {&l.backLeg, &l.frontLeg}) {
        const char* shin = layer == &l.backLeg ? "shinBack" : "shinFront";
        layer->push_back(Hidden(
            Shape(shin, {{2.15f, -0.32f}, {2.15f, 0.32f}, {3.25f, 0}}, Rgb(255, 160, 50), false, "thrust")));
        layer->push_back(Hidden(
            Shape(shin, {{2.15f, -0.16f}, {2.15f, 0.16f}, {2.8f, 0}}, Rgb(255, 240, 150), false, "thrust")));
    }
    return l.Flatten();
}

anim::Skin Zombie() {
    const Regions c = RegionsOf(4);
    Layers l = Body(c, {});
    const Color patch = Rgb(8, 80, 62);
    // The torn shirt hangs below the belt, under the body so only its rags show.
    l.behindTorso.push_back(Shape("torso",
                                  {{0.6f, -0.52f},
                                   {-0.3f, -0.55f},
                                   {-0.05f, -0.3f},
                                   {-0.38f, -0.05f},
                                   {-0.05f, 0.2f},
                                   {-0.3f, 0.45f},
                                   {0.6f, 0.52f}},
                                  c.body, true, "full"));
    // This patch has no group and shows in a portrait too, as 1.4 lies above the bust's lower end
    // at 1.25. The next one, at 0.9, would float below the bust and is left to the whole figure.
    l.torso.push_back(Disc("torso", {1.4f, 0.2f}, 0.18f, patch, false));
    l.torso.push_back(Disc("torso", {0.9f, -0.28f}, 0.12f, patch, false, "full"));
    l.head.push_back(Disc("head", H(0.2f, -0.55f), 0.24f, kWhite));
    l.head.push_back(Disc("head", H(0.17f, -0.63f), 0.09f, kInk, false));
    l.head.push_back(Disc("head", H(0.3f, -0.02f), 0.16f, kWhite));
    l.head.push_back(Disc("head", H(0.34f, 0.02f), 0.06f, kInk, false));
    l.head.push_back(Line("head", {H(-0.45f, -0.92f), H(-0.4f, -0.5f)}, 0.08f, kInk));
    // Two short strokes cross the mouth line, which runs between -0.45 and -0.4, from -0.3 down to
    // -0.56.
    for (float y : {-0.82f, -0.66f}) l.head.push_back(Line("head", {H(-0.3f, y), H(-0.56f, y)}, 0.05f, kInk));
    l.head.push_back(Disc("head", H(0.72f, 0.45f), 0.38f, Rgb(230, 140, 160)));
    l.head.push_back(
        Line("head", {H(0.72f, 0.25f), H(0.82f, 0.5f), H(0.68f, 0.65f)}, 0.05f, Rgb(170, 80, 100)));
    return l.Flatten();
}

anim::Skin Captain() {
    const Regions c = RegionsOf(5);
    Layers l = Body(c, {});
    const Color red = Rgb(200, 40, 40), blue = RegionsOf(5).body;
    // Red, white and red bars at 0.35, 0.72 and 1.09. All lie below 1.25, where the bust's body
    // begins, hence "full".
    for (int i = 0; i < 3; ++i)
        l.torso.push_back(Bar("torso", {0.35f + 0.37f * static_cast<float>(i), -0.42f},
                              {0.35f + 0.37f * static_cast<float>(i), 0.42f}, 0.24f, i == 1 ? kWhite : red,
                              false, "full"));
    l.torso.push_back(Shape("torso", Star({1.75f, -0.05f}, 0.42f), kWhite, false));
    // The round shield on the far forearm, in front of the chest.
    const Vec2 at{0.8f, -0.15f};
    // The shield moves with the far forearm but is not in that arm's layer, which lies behind the
    // body. The discs shrink from 1.1 to 0.38, and each later one leaves a ring of the one before.
    // HangingHand is not called here, so shield and forearm stay in a portrait.
    l.afterTorso = {Disc("forearmBack", at, 1.1f, red), Disc("forearmBack", at, 0.82f, kWhite, false),
                    Disc("forearmBack", at, 0.56f, red, false), Disc("forearmBack", at, 0.38f, blue, false),
                    Shape("forearmBack", Star(at, 0.34f), kWhite, false)};
    // The bare face is a wedge: one corner near the middle of the head, then the edge from the
    // front of the face round to the chin.
    std::vector<Vec2> face{H(0.05f, -0.2f)};
    for (Vec2 p : Arc(-100, -180, 0.94f)) face.push_back(p);
    l.head.push_back(Shape("head", face, Rgb(240, 200, 170), false));
    l.head.push_back(Shape("head", {H(0.2f, 0.15f), H(0.68f, 0.78f), H(-0.1f, 0.55f)}, kWhite));
    l.head.push_back(Disc("head", H(0.2f, -0.56f), 0.16f, kWhite, false));
    l.head.push_back(Disc("head", H(0.2f, -0.6f), 0.08f, kInk, false));
    return l.Flatten();
}

anim::Skin Wolverine() {
    const Regions c = RegionsOf(6);
    Layers l = Body(c, {});
    const Color hair = Rgb(35, 30, 30), steel = Rgb(225, 230, 240);
    l.torso.push_back(Bar("torso", {0.3f, -0.42f}, {0.3f, 0.42f}, 0.3f, Rgb(110, 70, 40), false, "full"));
    // The hair sweeps up into two points.
    std::vector<Vec2> cap;
    // Twenty points 10 degrees apart form the outer edge. Those at -35 and 45 jump from 1.04 to
    // 1.95 and make the two points. Another start or step must still land on these angles, within
    // 1 degree, or a point disappears.
    for (float a = -75; a <= 115; a += 10) {
        const bool spike = std::fabs(a - -35) < 1 || std::fabs(a - 45) < 1;
        cap.push_back(HeadAt(a, spike ? 1.95f : 1.04f));
    }
    // The inner edge runs back from 115 to -75, so the outline closes around the hair without
    // crossing itself.
    for (float a = 115; a >= -75; a -= 19) cap.push_back(HeadAt(a, 0.58f));
    l.head.push_back(Shape("head", cap, hair));
    l.head.push_back(Shape("head", {H(0.25f, -0.98f), H(-0.45f, -0.9f), H(-0.25f, -0.62f), H(0.25f, -0.72f)},
                           hair, false));
    Eye(l);
    l.head.push_back(Bar("head", H(0.45f, -0.85f), H(0.36f, -0.4f), 0.12f, kInk, false));
    // Three blades for each hand, pushed after the fist and so drawn over it. They spread as they
    // go: the outer ones start 0.18 from the middle and end about 0.4 from it.
    for (auto* layer : {&l.backArm, &l.frontArm}) {
        const char* hand = layer == &l.backArm ? "handBack" : "handFront";
        for (float d : {-0.18f, 0.0f, 0.18f})
            layer->push_back(Line(hand, {{0.15f, d}, {1.55f, d * 2.2f}}, 0.11f, steel, true));
    }
    // The trail of a slash.
    for (float r : {3.0f, 3.35f, 3.7f}) {
        // Eleven points from 70 down to -30 degrees around (0.3, 6.2). At radius 3 the trail runs
        // from about (1.3, 9.0) forward and down to (2.9, 4.7).
        std::vector<Vec2> arc;
        for (float a = 70; a >= -30; a -= 10)
            arc.push_back(Vec2{0.3f, 6.2f} + Vec2{std::cos(a * kDeg2Rad), std::sin(a * kDeg2Rad)} * r);
        l.overlay.push_back(Hidden(Line("", arc, 0.22f, Color(1, 1, 1, 0.55f), false, "swipe")));
    }
    return l.Flatten();
}

anim::Skin Hawkeye() {
    const Regions c = RegionsOf(7);
    Layers l = Body(c, {});
    const Color wood = Rgb(120, 80, 40), string = Color(1, 1, 1, 0.9f), fletch = Rgb(220, 60, 60);
    l.behindTorso.push_back(
        Shape("torso", {{0.7f, 0.35f}, {2.6f, 0.85f}, {2.48f, 1.3f}, {0.6f, 0.8f}}, wood));
    l.behindTorso.push_back(Line("torso", {{2.55f, 0.95f}, {3.2f, 1.2f}}, 0.16f, fletch, true));
    l.behindTorso.push_back(Line("torso", {{2.5f, 1.15f}, {3.1f, 1.5f}}, 0.16f, fletch, true));
    std::vector<Vec2> face{H(0.1f, -0.1f)};
    for (Vec2 p : Arc(-85, -180, 0.94f)) face.push_back(p);
    l.head.push_back(Shape("head", face, Rgb(240, 200, 170), false));
    l.head.push_back(Bar("head", H(0.3f, -0.98f), H(0.3f, -0.05f), 0.4f, Rgb(50, 0, 55), false));
    l.head.push_back(Disc("head", H(0.32f, -0.6f), 0.11f, kWhite, false));
    // The bow in the near hand: its grip in the fist, the limbs curving back to the string.
    std::vector<Vec2> bow;
    // The curve passes the grip at (0.1, 0) and ends at (-0.6, -2) and (-0.6, 2): at 90 degrees
    // the full 0.7 is taken off x. The string's ends use the same two points, so a change to the
    // bow has to be made there too.
    for (float a = -90; a <= 90; a += 15) {
        const float r = a * kDeg2Rad;
        bow.push_back({0.1f - 0.7f * (1 - std::cos(r)), 2.0f * std::sin(r)});
    }
    // The fist is copied out, removed and pushed again after the bow, so it covers the grip. It
    // must be a copy: a reference to back() would not survive pop_back().
    Attachment fist = l.frontArm.back();
    l.frontArm.pop_back();
    l.frontArm.push_back(Line("handFront", {{-0.6f, -2.0f}, {-0.6f, 2.0f}}, 0.05f, string, false, "string"));
    // The drawn string bends to (-2.7, 0), the very point where the arrow's shaft begins, so
    // string and arrow meet when a clip shows both. The straight string has a group of its own,
    // which allows hiding it meanwhile.
    l.frontArm.push_back(Hidden(
        Line("handFront", {{-0.6f, -2.0f}, {-2.7f, 0}, {-0.6f, 2.0f}}, 0.05f, string, false, "drawn")));
    l.frontArm.push_back(Line("handFront", bow, 0.24f, wood, true, "full"));
    l.frontArm.push_back(fist);
    l.frontArm.push_back(Hidden(Line("handFront", {{-2.7f, 0}, {0.9f, 0}}, 0.09f, wood, false, "arrow")));
    l.frontArm.push_back(Hidden(
        Shape("handFront", {{0.9f, -0.18f}, {1.35f, 0}, {0.9f, 0.18f}}, Rgb(200, 200, 210), false, "arrow")));
    l.frontArm.push_back(Hidden(Line("handFront", {{-2.7f, 0}, {-2.3f, 0}}, 0.2f, fletch, false, "arrow")));
    // Here this changes the forearm and the fist; the string, bow and arrow parts already have
    // groups and keep them.
    HangingHand(l.frontArm);
    return l.Flatten();
}

}  // namespace

// The pointer leads into the table's row, so copy it before the table can change, as DressHero
// does by passing it on as a std::string. "default" is also the entry Select falls back to.
const char* FigureKey(int hero) {
    const HeroRow* h = HeroTable::Current().Find(hero);
    return h ? h->key.c_str() : "default";
}

std::shared_ptr<const anim::SkeletonData> FigureData(const std::string& key) {
    std::lock_guard<std::mutex> hold(LibraryLock());
    const std::string path = Paths::Content(kDocument);
    // The lock is held through loading and selecting, so two callers cannot load the document
    // twice at once. The path is compared on each call, and a changed content path replaces the
    // library together with its cached keys. A key with bad clips is cached as well, so its
    // warnings come once per load.
    std::unique_ptr<Library>& lib = Loaded();
    if (!lib || lib->path != path) lib = Load(path);
    auto it = lib->byKey.find(key);
    if (it == lib->byKey.end()) it = lib->byKey.emplace(key, Select(*lib, key)).first;
    return it->second;
}

void ForgetLoadedFigures() {
    std::lock_guard<std::mutex> hold(LibraryLock());
    // The next FigureData call reads the document again. Data already handed out stays valid
    // through its shared_ptr.
    Loaded().reset();
}

anim::Skin PlainSkin(Color body, Color band) {
    Layers l = Body({body, body, body, body, body, body}, {});
    // A weighted brightness from 0 to 1 picks the eye's colour: the near-white default body gives
    // about 0.96 and a dark eye, while a body at or below 0.5 gets a pale one.
    const float light = 0.3f * body.r + 0.59f * body.g + 0.11f * body.b;
    Eye(l, light > 0.5f ? kInk : Color(0.95f, 0.95f, 1, 1));
    l.head.push_back(Bar("head", H(0.38f, -1.02f), H(0.38f, 1.02f), 0.34f, band, false));
    l.head.push_back(Line("head", {H(0.38f, 1.0f), H(0.0f, 1.75f)}, 0.26f, band));
    l.head.push_back(Line("head", {H(0.3f, 1.0f), H(-0.35f, 1.5f)}, 0.22f, band));
    return l.Flatten();
}

// The numbers must agree with the ones the builders pass to RegionsOf, or a figure takes another
// hero's colours. Any other number, negative ones included, gets the plain figure with a red
// headband.
anim::Skin HeroSkin(int hero) {
    switch (hero) {
        case 0:
            return Santa();
        case 1:
            return Spider();
        case 2:
            return Hulk();
        case 3:
            return Iron();
        case 4:
            return Zombie();
        case 5:
            return Captain();
        case 6:
            return Wolverine();
        case 7:
            return Hawkeye();
        default:
            return PlainSkin(Rgb(245, 245, 248), Rgb(232, 64, 64));
    }
}

// Data, skin, view and hidden groups are all set anew on each call, so a figure can change its
// hero or switch between bust and whole without leftovers. The hidden groups must fit the view:
// with none hidden, both torso versions would be drawn over each other.
void DressHero(UiSkeleton& figure, int hero, bool bust) {
    figure.SetData(FigureData(FigureKey(hero)));
    figure.skin = HeroSkin(hero);
    // The zombie reaches forward: its portrait leaves room for the hands.
    figure.view = !bust ? kFullView : hero == 4 ? ui::Rect{{-2.0f, 4.6f}, {3.6f, 10.2f}} : kBustView;
    // What the hands hold hangs out of a round portrait.
    figure.hiddenGroups =
        bust ? std::vector<std::string>{"legs", "full", "string"} : std::vector<std::string>{"bust"};
}

}  // namespace rb::figures
